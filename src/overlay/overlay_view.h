#pragma once
// What the overlay shows and where: the panel beside an anchor, the compact dot, or nothing (both faces
// off, with the reason in the status line). Sizes are logical pixels, the position is physical screen
// pixels. Plain value, copied freely; any thread. Two views are equal when every field is equal, which the
// worker uses to skip posting an unchanged view.

#include <cstdint>
#include <string>

namespace vexilo {

struct OverlayView {
    bool panel_visible = false;
    bool dot_visible = false;   // the dot face is shown instead of the panel
    bool dot_alert = false;     // the dot's anchor came from the last click (dot centre red)
    std::int32_t x = 0;         // physical screen x of the window's top-left corner
    std::int32_t y = 0;         // physical screen y of the window's top-left corner
    std::int32_t width = 0;     // logical width of the window
    std::int32_t height = 0;    // logical height of the window
    bool debug_visible = false; // the debug strip is shown (22 logical pixels of the height)
    bool from_ai = false;       // the AI provider's own result, not an interim Google one; drawn bold
    std::uint32_t provider = 0; // 1 is the AI provider, any other value Google
    std::string anchor_summary; // kept in the window, not shown
    std::string translated_text;
    std::string status_line; // the debug strip's text; a hidden view's reason; the dot's waiting text

    bool operator==(const OverlayView&) const = default;
};

} // namespace vexilo
