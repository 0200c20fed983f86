#pragma once
// Where the overlay goes and what it shows, as an OverlayView: the panel 12 physical pixels below its
// anchor (above it when it does not fit below), the dot 6 pixels below it, both held inside the work area
// of the anchor's monitor; or a hidden view carrying its reason. Re-sizing an existing panel view for new
// layout settings keeps its position. Nothing here touches a window; the system is reached only through the
// seams. Worker thread and UI thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/anchor/anchor_snapshot.h"
#include "src/model/screen_rect.h"
#include "src/overlay/overlay_view.h"
#include "src/overlay/panel_size.h"
#include "src/overlay/placement_seams.h"

namespace vexilo {

// The scale of the monitor nearest a physical rectangle when it is known, finite and above 0, else 1.0.
float scale_for_rect(const PlacementSeams& seams, const ScreenRect& rect);

// scale_for_rect of the one-pixel rectangle at (x, y).
float scale_at_point(const PlacementSeams& seams, std::int32_t x, std::int32_t y);

// The work area of the monitor nearest the one-pixel rectangle at (x, y), or none.
std::optional<ScreenRect> work_area_at_point(const PlacementSeams& seams, std::int32_t x, std::int32_t y);

// The panel beside the anchor, sized for the text and the layout; bold text when from_ai. The three
// strings are moved into the view.
OverlayView place_panel(const PlacementSeams& seams, const AnchorSnapshot& anchor, const PanelLayout& layout,
                        std::string anchor_summary, std::string translated_text, bool from_ai, std::uint32_t provider,
                        std::string status_line);

// The 22 by 22 dot below the anchor; its alert colour for a last-click anchor.
OverlayView place_dot(const PlacementSeams& seams, const AnchorSnapshot& anchor, std::string status_line);

// Nothing shown, for a reason.
OverlayView hidden_view(std::string_view reason);

// A panel view re-sized for the layout at its own position's monitor, then held inside that work area; any
// other view unchanged.
OverlayView refit_view(const PlacementSeams& seams, const OverlayView& view, const PanelLayout& layout);

// Moves the view inside the work area of the monitor at its position; unchanged when there is none.
void clamp_view_to_work_area(const PlacementSeams& seams, OverlayView& view);

} // namespace vexilo
