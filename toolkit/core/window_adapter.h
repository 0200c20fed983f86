#pragma once
// The window adapter: the backend's side of one window. The OS feeds events into the portable Window
// (its dispatch_* functions); the Window asks the adapter to show, size and redraw. request_redraw only
// schedules a paint; it never paints inside the call. The backend paints later by calling Window::render
// and then tells the window what became of the frame (Window::frame_presented or Window::frame_failed),
// also for paints of its own. UI thread only.

#include <cstdint>
#include <string>

#include "toolkit/core/error.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/image.h"

namespace toolkit {

class Renderer;
class TextLayout;
class Window;

struct WindowProperties {
    std::string title;
    bool no_frame = false;
    bool always_on_top = false;
    // The root's background is not fully opaque: the backend draws the window with per-pixel alpha.
    bool transparent = false;
    // The window's icon (PNG bytes); empty: none of its own. The backend scales it to the sizes it needs.
    ImageSource icon;
    LayoutInfo horizontal;
    LayoutInfo vertical;
    bool operator==(const WindowProperties&) const = default;
};

// What became of a window's redraws, for tests and tools: the redraws asked of the adapter (refused ones
// too), the frames that reached the screen, and the requests and paints that ended without one (refused,
// nothing to draw into, drawing threw, the screen refused the frame).
struct FrameCounters {
    std::uint64_t frames_requested = 0;
    std::uint64_t frames_presented = 0;
    std::uint64_t frames_failed = 0;
    bool operator==(const FrameCounters&) const = default;
};

class WindowAdapter {
public:
    virtual ~WindowAdapter() = default;
    virtual Window& window() = 0;
    virtual PlatformStatus set_visible(bool visible) = 0;
    virtual void set_size(PhysicalSize size) = 0;
    virtual PhysicalSize size() const = 0;
    virtual void set_position(PhysicalPoint) {}
    virtual PhysicalPoint position() const { return {}; }
    virtual void set_minimized(bool) {}
    // Schedules one paint. False when none could be scheduled: the window asks again on a later turn.
    virtual bool request_redraw() = 0;
    virtual Renderer& renderer() = 0;
    virtual TextLayout& text_layout() = 0;
    virtual void update_window_properties(const WindowProperties&) {}
    virtual std::uintptr_t native_handle() const { return 0; }
    virtual std::string clipboard_text() { return {}; }
    virtual void set_clipboard_text(const std::string&) {}

    const FrameCounters& frame_counters() const { return m_frame_counters; }

protected:
    // Kept by the backend: a request counts as it comes in, a frame once its fate is known.
    FrameCounters m_frame_counters;
};

} // namespace toolkit
