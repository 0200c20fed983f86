/*
 * Forwards the capture policy's interface calls to the engines unchanged. The bodies are here
 * because the header only forward-declares the engine classes, and calling into them needs the
 * full types included above.
 */
#include "src/app/capture/capture_sources.h"

#include "src/text_capture/clipboard_selection_engine.h"
#include "src/text_capture/keyboard_buffer.h"
#include "src/text_capture/uia_capture_engine.h"

namespace vexilo {

Result<std::optional<CapturedText>> UiaEngineSource::capture() { return m_engine.capture(); }

bool ClipboardEngineSource::is_active() const { return m_engine.is_active(); }

Result<std::optional<CapturedText>> ClipboardEngineSource::take_capture() { return m_engine.take_capture(); }

void ClipboardEngineSource::reset() { m_engine.reset(); }

std::optional<CapturedText> KeyboardBufferSource::take_capture() { return m_buffer.take_capture(); }

} // namespace vexilo
