#pragma once
// UiaQueries: the UI Automation reads the capture engine and the caret anchor provider make, as an
// interface, so that their logic runs against a scripted source in portable tests. The real source wraps
// a UiaCaptureClient (src/text_capture/win32/uia_client_queries.h) and answers exactly as the client does:
// a result (possibly absent) or the client's error unchanged.
//
// A source belongs to one thread (the thread of its client's COM apartment). Portable.

#include <cstdint>
#include <optional>

#include "src/base/error.h"
#include "src/model/captured_text.h"
#include "src/uia/capture_point.h"
#include "src/uia/uia_caret_anchor.h"

namespace vexilo {

class UiaQueries {
public:
    virtual ~UiaQueries() = default;

    virtual Result<std::optional<CapturedText>> focus_text(CapturePoint point) = 0;
    virtual Result<std::optional<CapturedText>> selection_at_point(std::int32_t x, std::int32_t y) = 0;
    virtual Result<std::optional<CapturedText>> hover_text(std::int32_t x, std::int32_t y) = 0;
    virtual Result<bool> focus_accepts_typing() = 0;
    // Whether a scroll bar, slider or similar control lies at the screen point; absent when the call budget
    // left no time to tell.
    virtual std::optional<bool> is_scroll_control_at(std::int32_t x, std::int32_t y) = 0;
    virtual Result<std::optional<UiaCaretAnchor>> caret_anchor() = 0;
    // Whether the focused element is a web terminal's input; absent when the call budget left no time to
    // tell.
    virtual std::optional<bool> focus_is_terminal() = 0;
};

} // namespace vexilo
