#pragma once
// How big the overlay panel is: its logical width from the width setting and the work area, its height
// from the measured text (auto height) or the fixed setting, the debug strip on top, and the helpers the
// settings window's handlers size the panel with. Logical pixels throughout, work areas physical where
// named. Every sum saturates. Pure apart from the seams' text measuring; any thread.

#include <cstdint>
#include <string_view>

#include "src/model/screen_rect.h"
#include "src/overlay/placement_seams.h"

namespace vexilo {

// The layout settings a panel is sized by. font_family is only borrowed for the call.
struct PanelLayout {
    bool debug_visible = false;
    std::int32_t line_limit = 2;
    bool unlimited_lines = false;
    std::int32_t width = 560; // width setting, clamped to its range
    bool auto_height = true;
    std::int32_t fixed_height = 72; // fixed panel height setting, clamped to 44..220
    float font_size = 15.0f;
    std::string_view font_family;
};

struct PanelSize {
    std::int32_t logical_width = 0;
    std::int32_t logical_height = 0;
    std::int32_t physical_width = 0;  // to_physical of the logical width
    std::int32_t physical_height = 0; // to_physical of the logical height

    bool operator==(const PanelSize&) const = default;
};

inline constexpr std::int32_t debug_strip_height = 22;

// the width clamped to its setting range, and no wider than a non-empty logical work area (at least 1).
std::int32_t panel_width_for_work_area(const ScreenRect& logical_work, std::int32_t width);

// The largest panel height auto height may choose: 420 for an empty work area, else the work area's
// height less the strip, at least 44, and at most 420 unless lines are unlimited.
std::int32_t max_text_height(const ScreenRect& logical_work, std::int32_t strip, bool unlimited_lines);

// The panel height for a text at a panel width, without the debug strip: the measured (or estimated)
// text height plus the 20 pixels of insets and margins, held to 44..max(largest, 44).
std::int32_t measure_panel_height(const PlacementSeams& seams, std::string_view text, std::int32_t line_limit,
                                  bool unlimited_lines, float font_size, std::string_view font_family, bool bold,
                                  std::int32_t panel_width, std::int32_t largest);

// measure_panel_height with the largest height max_text_height of the logical work area.
std::int32_t auto_text_panel_height(const PlacementSeams& seams, const ScreenRect& work, float scale,
                                    std::string_view text, std::int32_t line_limit, bool unlimited_lines,
                                    float font_size, std::string_view font_family, bool bold, std::int32_t panel_width,
                                    std::int32_t strip);

// The panel's logical and physical size in a physical work area at a scale.
PanelSize compute_panel_size(const PlacementSeams& seams, const ScreenRect& work, float scale, std::string_view text,
                             bool bold, const PanelLayout& layout);

// For the settings window's handlers: the panel height for a text with the width clamped to its setting range and
// the largest height max(available, 44).
std::int32_t estimate_panel_height(const PlacementSeams& seams, std::string_view text, std::int32_t line_limit,
                                   bool unlimited_lines, std::int32_t width, float font_size,
                                   std::string_view font_family, bool bold, std::int32_t available);

// clamp(max(ceil(h), 0) + 20, 44, max(available, 44)) for a text height h the overlay measured itself.
std::int32_t panel_height_for_text(float text_height, std::int32_t available);

// The window height for a panel height: max(max(p, 44) + 22 with the debug strip, 40).
std::int32_t panel_total_height(std::int32_t panel_height, bool debug_visible);

// A panel height for one line: clamp(fallback_line_height(size) + 20, 44, 220).
std::int32_t fallback_panel_height(float font_size);

// The fixed panel height after the font size changes from old to new: kept for a smaller font, scaled up
// (at least one line of the new font) for a larger one; always within 44..220.
std::int32_t rescale_panel_height(float fixed_height, float old_font_size, float new_font_size);

} // namespace vexilo
