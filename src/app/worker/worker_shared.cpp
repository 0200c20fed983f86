/*
 * Creates the shared cells and turns their content into overlay changes: a newer tap total flips
 * the dot flag and selects the panel view or its dot form, and a tracked anchor is handed out
 * once, for its own click.
 */
#include "src/app/worker/worker_shared.h"

#include <utility>

namespace vexilo {

namespace {

constexpr std::int32_t dot_side = 22;

} // namespace

WorkerShared WorkerShared::make()
{
    return WorkerShared {
        .last_panel_view = std::make_shared<LastPanelViewCell>(std::nullopt),
        .tracked_anchor = std::make_shared<TrackedAnchorCell>(std::nullopt),
        .dot_toggled = std::make_shared<DotToggledCell>(),
    };
}

OverlayView to_dot_view(OverlayView view)
{
    view.panel_visible = false;
    view.dot_visible = true;
    view.dot_alert = false;
    view.width = dot_side;
    view.height = dot_side;
    return view;
}

std::optional<OverlayView> dot_toggle_view(DotToggledCell& dot_toggled, std::uint64_t tap_total,
                                           const OverlayView& view)
{
    const std::optional<bool> was_dot = dot_toggled.flip_for(tap_total);
    if (!was_dot)
        return std::nullopt;
    return *was_dot ? view : to_dot_view(view);
}

std::optional<AnchorSnapshot> take_tracked_anchor(TrackedAnchorCell& cell, std::uint64_t click_sequence)
{
    // The outer optional is empty for a broken lock, the inner one when no anchor was stored. The
    // exchange has already emptied the cell, so another click's anchor is dropped.
    const std::optional<std::optional<TrackedAnchor>> taken = cell.exchange(std::nullopt);
    if (!taken || !*taken || (*taken)->click_sequence != click_sequence)
        return std::nullopt;
    return (*taken)->anchor;
}

} // namespace vexilo
