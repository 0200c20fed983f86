#include "src/app/state/fallback_anchors.h"

#include <algorithm>

namespace vexilo {
namespace {

constexpr std::int32_t pointer_box_width = 2;
constexpr std::int32_t pointer_box_height = 24;

// A point at the far edge of the virtual screen still gets a box; it is cut at the coordinate limit.
std::int32_t offset_saturated(std::int32_t value, std::int32_t offset)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t { value } + offset, INT32_MAX));
}

} // namespace

Result<AnchorSnapshot> pointer_fallback_anchor(ScreenPoint point, std::string_view label,
                                               const PointerAnchorSystem& system)
{
    const ScreenRect target = ScreenRect::make(point.x, point.y, offset_saturated(point.x, pointer_box_width),
                                               offset_saturated(point.y, pointer_box_height));
    Result<std::optional<ScreenRect>> window = system.foreground_window_rect();
    if (!window)
        return std::unexpected(std::move(window.error()));
    AnchorSnapshot anchor;
    anchor.target = target;
    anchor.window = window->value_or(target);
    anchor.work_area = system.work_area_for(target).value_or(anchor.window);
    anchor.label = label;
    anchor.source = AnchorSource::LastClick;
    anchor.precision = AnchorPrecision::Pointer;
    return anchor;
}

Result<std::optional<AnchorSnapshot>> cursor_fallback_anchor(const PointerAnchorSystem& system)
{
    Result<std::optional<ScreenPoint>> point = system.cursor_position();
    if (!point)
        return std::unexpected(std::move(point.error()));
    if (!*point)
        return std::optional<AnchorSnapshot> {};
    Result<AnchorSnapshot> anchor = pointer_fallback_anchor(**point, cursor_fallback_label, system);
    if (!anchor)
        return std::unexpected(std::move(anchor.error()));
    return std::optional<AnchorSnapshot> { std::move(*anchor) };
}

Result<AnchorSnapshot> last_click_fallback_anchor(std::int32_t x, std::int32_t y, const PointerAnchorSystem& system)
{
    return pointer_fallback_anchor(ScreenPoint { x, y }, last_click_fallback_label, system);
}

} // namespace vexilo
