/*
 * Looks up font labels and families by index through font_at, which clamps first: -1 gives the
 * first row and 9 the last.
 */
#include "src/appearance/panel_fonts.h"

#include <algorithm>
#include <array>

namespace vexilo {

namespace {

struct PanelFont {
    std::string_view label;
    std::string_view family;
};

// Too few rows would still compile and leave empty entries at the end.
constexpr std::array<PanelFont, overlay_font_count> panel_fonts = { {
    { "Default", "" },
    { "Segoe", "Segoe UI" },
    { "Mono", "Cascadia Mono" },
    { "Serif", "Georgia" },
} };

const PanelFont& font_at(std::int32_t index)
{
    return panel_fonts[static_cast<std::size_t>(clamp_overlay_font_index(index))];
}

} // namespace

std::int32_t clamp_overlay_font_index(std::int32_t index) { return std::clamp(index, 0, overlay_font_count - 1); }

std::string_view overlay_font_label(std::int32_t index) { return font_at(index).label; }

std::string_view overlay_font_family(std::int32_t index) { return font_at(index).family; }

} // namespace vexilo
