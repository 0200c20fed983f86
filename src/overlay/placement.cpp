#include "src/overlay/placement.h"

#include <cmath>
#include <utility>

#include "src/base/saturating.h"
#include "src/overlay/overlay_units.h"

namespace vexilo {
namespace {

constexpr std::int32_t anchor_gap = 12;    // between the anchor and the panel
constexpr std::int32_t dot_gap = 6;        // between the anchor's bottom and the dot
constexpr std::int32_t dot_size = 22;      // logical side of the dot
constexpr std::int32_t hidden_width = 440; // logical size of a hidden view
constexpr std::int32_t hidden_height = 40;

ScreenRect pixel_at(std::int32_t x, std::int32_t y)
{
    return ScreenRect::make(x, y, saturating_add_i32(x, 1), saturating_add_i32(y, 1));
}

// The top-left corner that keeps a box of the given physical size inside the work area, starting from x, y;
// the left and top edges win when the box is larger than the area.
void clamp_into(const ScreenRect& work, std::int32_t width, std::int32_t height, std::int32_t& x, std::int32_t& y)
{
    x = clamp_to_edge(x, work.left, saturating_sub_i32(work.right, width));
    y = clamp_to_edge(y, work.top, saturating_sub_i32(work.bottom, height));
}

} // namespace

float scale_for_rect(const PlacementSeams& seams, const ScreenRect& rect)
{
    if (!seams.dpi_scale_for_rect)
        return 1.0f;
    const std::optional<float> scale = seams.dpi_scale_for_rect(rect);
    if (!scale || !std::isfinite(*scale) || *scale <= 0.0f)
        return 1.0f;
    return *scale;
}

float scale_at_point(const PlacementSeams& seams, std::int32_t x, std::int32_t y)
{
    return scale_for_rect(seams, pixel_at(x, y));
}

std::optional<ScreenRect> work_area_at_point(const PlacementSeams& seams, std::int32_t x, std::int32_t y)
{
    if (!seams.monitor_info_for_rect)
        return std::nullopt;
    return seams.monitor_info_for_rect(pixel_at(x, y));
}

OverlayView place_panel(const PlacementSeams& seams, const AnchorSnapshot& anchor, const PanelLayout& layout,
                        std::string anchor_summary, std::string translated_text, bool from_ai, std::uint32_t provider,
                        std::string status_line)
{
    const ScreenRect& target = anchor.target;
    const ScreenRect& work = anchor.work_area;
    const float scale = scale_for_rect(seams, target);
    const PanelSize size = compute_panel_size(seams, work, scale, translated_text, from_ai, layout);

    const std::int32_t below = saturating_add_i32(target.bottom, anchor_gap);
    const std::int32_t above = saturating_sub_i32(saturating_sub_i32(target.top, anchor_gap), size.physical_height);
    // Below wins when the panel's bottom lands exactly on the work area's bottom.
    std::int32_t y = saturating_add_i32(below, size.physical_height) <= work.bottom ? below : above;
    std::int32_t x = target.left;
    clamp_into(work, size.physical_width, size.physical_height, x, y);

    OverlayView view;
    view.panel_visible = true;
    view.x = x;
    view.y = y;
    view.width = size.logical_width;
    view.height = size.logical_height;
    view.debug_visible = layout.debug_visible;
    view.from_ai = from_ai;
    view.provider = provider;
    view.anchor_summary = std::move(anchor_summary);
    view.translated_text = std::move(translated_text);
    view.status_line = std::move(status_line);
    return view;
}

OverlayView place_dot(const PlacementSeams& seams, const AnchorSnapshot& anchor, std::string status_line)
{
    const float scale = scale_for_rect(seams, anchor.target);
    const std::int32_t side = to_physical(dot_size, scale);
    // The dot has no place above the anchor: it is only held inside the work area.
    std::int32_t x = anchor.target.left;
    std::int32_t y = saturating_add_i32(anchor.target.bottom, dot_gap);
    clamp_into(anchor.work_area, side, side, x, y);

    OverlayView view;
    view.dot_visible = true;
    view.dot_alert = anchor.source == AnchorSource::LastClick;
    view.x = x;
    view.y = y;
    view.width = dot_size;
    view.height = dot_size;
    view.status_line = std::move(status_line);
    return view;
}

OverlayView hidden_view(std::string_view reason)
{
    OverlayView view;
    view.width = hidden_width;
    view.height = hidden_height;
    view.status_line = std::string(reason);
    return view;
}

OverlayView refit_view(const PlacementSeams& seams, const OverlayView& view, const PanelLayout& layout)
{
    if (!view.panel_visible)
        return view;
    const float scale = scale_at_point(seams, view.x, view.y);
    const ScreenRect work = work_area_at_point(seams, view.x, view.y).value_or(ScreenRect::zero());
    const PanelSize size = compute_panel_size(seams, work, scale, view.translated_text, view.from_ai, layout);

    OverlayView refitted = view;
    refitted.width = size.logical_width;
    refitted.height = size.logical_height;
    refitted.debug_visible = layout.debug_visible;
    clamp_view_to_work_area(seams, refitted);
    return refitted;
}

void clamp_view_to_work_area(const PlacementSeams& seams, OverlayView& view)
{
    const std::optional<ScreenRect> work = work_area_at_point(seams, view.x, view.y);
    if (!work)
        return;
    const float scale = scale_at_point(seams, view.x, view.y);
    clamp_into(*work, to_physical(view.width, scale), to_physical(view.height, scale), view.x, view.y);
}

} // namespace vexilo
