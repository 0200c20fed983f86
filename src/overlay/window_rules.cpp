#include "src/overlay/window_rules.h"

#include <algorithm>

#include "src/base/saturating.h"
#include "src/overlay/overlay_units.h"

namespace vexilo {
namespace {

constexpr std::uint32_t ai_provider = 1;
constexpr std::int32_t anchor_gap = 12; // between the anchor and the window, above or below

} // namespace

toolkit::Color view_status_color(std::uint32_t provider, bool from_ai)
{
    if (provider != ai_provider)
        return google_status_color;
    return from_ai ? ai_result_status_color : pending_status_color;
}

std::int32_t whole_logical_length(float value) { return std::max(saturating_round_i32(value), 1); }

toolkit::PhysicalSize physical_size(std::int32_t width, std::int32_t height, float scale)
{
    // to_physical is at least 3, so the unsigned sizes are exact.
    return { static_cast<std::uint32_t>(to_physical(width, scale)),
             static_cast<std::uint32_t>(to_physical(height, scale)) };
}

toolkit::PhysicalPoint anchored_position(const AnchorSnapshot& anchor, std::int32_t width, std::int32_t height)
{
    const ScreenRect& target = anchor.target;
    const ScreenRect& work = anchor.work_area;
    const std::int32_t below = saturating_add_i32(target.bottom, anchor_gap);
    const std::int32_t above = saturating_sub_i32(saturating_sub_i32(target.top, anchor_gap), height);
    // Below wins when the window's bottom lands exactly on the work area's bottom.
    const std::int32_t start_y = saturating_add_i32(below, height) <= work.bottom ? below : above;
    return { clamp_to_edge(target.left, work.left, saturating_sub_i32(work.right, width)),
             clamp_to_edge(start_y, work.top, saturating_sub_i32(work.bottom, height)) };
}

WindowBox fit_into_work_area(const WindowBox& window, const ScreenRect& work)
{
    WindowBox fitted;
    fitted.width = std::min(window.width, std::max(saturating_width(work), 1));
    fitted.height = std::min(window.height, std::max(saturating_height(work), 1));
    fitted.x = clamp_to_edge(window.x, work.left, saturating_sub_i32(work.right, fitted.width));
    fitted.y = clamp_to_edge(window.y, work.top, saturating_sub_i32(work.bottom, fitted.height));
    return fitted;
}

ScreenRect box_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    return ScreenRect::make(x, y, saturating_add_i32(x, width), saturating_add_i32(y, height));
}

} // namespace vexilo
