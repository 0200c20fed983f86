#pragma once
// The arithmetic of the overlay window's handling, apart from any window: the status colour of a view,
// the whole logical size of the window's panel properties, the position beside an anchor for the window's
// current size and the fit into a work area. Physical pixels unless named logical; every sum saturates.
// Pure; any thread.

#include <cstdint>

#include "src/anchor/anchor_snapshot.h"
#include "src/model/screen_rect.h"
#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"

namespace vexilo {

inline constexpr toolkit::Color google_status_color = toolkit::Color::from_rgb(0x8be9fd);
inline constexpr toolkit::Color ai_result_status_color = toolkit::Color::from_rgb(0x50fa7b);
// An interim Google result while the AI is asked, and an AI request waiting for its debounce.
inline constexpr toolkit::Color pending_status_color = toolkit::Color::from_rgb(0xf59e0b);
inline constexpr toolkit::Color sending_status_color = toolkit::Color::from_rgb(0x3b82f6);

// The status colour of a view: Google's for any provider but 1 (the AI), else the AI's own result or
// the interim one.
toolkit::Color view_status_color(std::uint32_t provider, bool from_ai);

// A logical panel size property as a whole length: rounded to the nearest integer, at least 1.
std::int32_t whole_logical_length(float value);

// to_physical of a logical width and height at a scale.
toolkit::PhysicalSize physical_size(std::int32_t width, std::int32_t height, float scale);

// A window's top-left corner and size.
struct WindowBox {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const WindowBox&) const = default;
};

// Where a window of the given physical size goes beside an anchor: 12 pixels below the target, above it
// when the window's bottom would pass the work area's bottom, then held inside the anchor's work area
// (the left and top edges winning when the window is larger).
toolkit::PhysicalPoint anchored_position(const AnchorSnapshot& anchor, std::int32_t width, std::int32_t height);

// The window made no larger than the work area (at least 1 by 1) and moved inside it.
WindowBox fit_into_work_area(const WindowBox& window, const ScreenRect& work);

// The rectangle of a box at (x, y), its far edges saturating.
ScreenRect box_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

} // namespace vexilo
