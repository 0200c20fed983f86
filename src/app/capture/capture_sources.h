#pragma once
// The three things the capture policy asks of the capture engines, as small interfaces so that the
// policy can be driven by scripted answers. The engine_* adapters bind the real engines; they hold a
// reference, so the engine must outlive the adapter. Worker thread only, like the engines.

#include <optional>

#include "src/base/error.h"
#include "src/model/captured_text.h"

namespace vexilo {

class UiaCaptureEngine;
class ClipboardSelectionEngine;
class KeyboardBuffer;

class UiaCaptureSource {
public:
    virtual ~UiaCaptureSource() = default;
    virtual Result<std::optional<CapturedText>> capture() = 0;
};

class ClipboardCaptureSource {
public:
    virtual ~ClipboardCaptureSource() = default;
    // A read is scheduled or a text is cached.
    virtual bool is_active() const = 0;
    virtual Result<std::optional<CapturedText>> take_capture() = 0;
    // Cancels a scheduled read and drops the cached text.
    virtual void reset() = 0;
};

class KeyboardCaptureSource {
public:
    virtual ~KeyboardCaptureSource() = default;
    virtual std::optional<CapturedText> take_capture() = 0;
};

class UiaEngineSource final : public UiaCaptureSource {
public:
    explicit UiaEngineSource(UiaCaptureEngine& engine) : m_engine(engine) {}
    Result<std::optional<CapturedText>> capture() override;

private:
    UiaCaptureEngine& m_engine;
};

class ClipboardEngineSource final : public ClipboardCaptureSource {
public:
    explicit ClipboardEngineSource(ClipboardSelectionEngine& engine) : m_engine(engine) {}
    bool is_active() const override;
    Result<std::optional<CapturedText>> take_capture() override;
    void reset() override;

private:
    ClipboardSelectionEngine& m_engine;
};

class KeyboardBufferSource final : public KeyboardCaptureSource {
public:
    explicit KeyboardBufferSource(const KeyboardBuffer& buffer) : m_buffer(buffer) {}
    std::optional<CapturedText> take_capture() override;

private:
    const KeyboardBuffer& m_buffer;
};

} // namespace vexilo
