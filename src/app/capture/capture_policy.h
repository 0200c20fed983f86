#pragma once
// Chooses, once per worker cycle and after all engines were polled, which capture engine supplies the
// text: a UI Automation capture first; only when UI Automation has nothing and selecting to translate
// is on, the clipboard selection; then the keyboard buffer. With no text anywhere it returns a
// placeholder whose method tag says why. An engine's error is returned unchanged at once: later engines
// are not asked and the clipboard engine is not reset. Worker thread only.

#include <optional>

#include "src/app/capture/capture_sources.h"
#include "src/base/error.h"
#include "src/model/captured_text.h"

namespace vexilo {

// The placeholders (label, text, method tag).
CapturedText select_disabled_placeholder();
CapturedText no_readable_text_placeholder();
CapturedText uia_unavailable_placeholder();
CapturedText clipboard_pending_placeholder();

// The clipboard engine's text; the pending placeholder while a read stays due without text yet;
// otherwise nothing.
Result<std::optional<CapturedText>> clipboard_selection_capture(ClipboardCaptureSource& clipboard);
Result<std::optional<CapturedText>> clipboard_selection_capture(ClipboardSelectionEngine& clipboard);

// uia is null when the UI Automation engine could not be created.
Result<CapturedText> capture_text(UiaCaptureSource* uia, ClipboardCaptureSource& clipboard,
                                  KeyboardCaptureSource& keyboard, bool select_enabled);
Result<CapturedText> capture_text(UiaCaptureEngine* uia, ClipboardSelectionEngine& clipboard,
                                  const KeyboardBuffer& keyboard, bool select_enabled);

} // namespace vexilo
