#pragma once
// The regions of the settings window, one file each: its rows (layout_table.h) and the constants it gives
// its widget instances beyond their place, size and label. The window's tree is these tables in the order
// of window_tables(), which is the window's drawing order.

#include <array>
#include <span>

#include "ui/settings/layout_table.h"

namespace vexilo::settings {

// title_bar.cpp: the title bar, the window panel and the focus scope.
std::span<const Row> title_bar_rows();
void set_up_title_bar(Inner& window);

// header.cpp: the settings page's header blocks and dividers, and the quit area.
std::span<const Row> header_rows();
std::span<const Row> quit_area_rows();
void set_up_header(Inner& window);
// Binds the product name's size and the status line's height to their measured text; needs the window's
// adapter, which measures, so it runs once the adapter exists.
void set_up_header_measures(Inner& window);

// general_section.cpp, translate_section.cpp: the left and the middle section.
std::span<const Row> general_section_rows();
void set_up_general_section(Inner& window);
std::span<const Row> translate_section_rows();
void set_up_translate_section(Inner& window);

// appearance_section.cpp: the right section's frame and theme cards; appearance_values.cpp: its sliders,
// toggles, overlay font and reset.
std::span<const Row> appearance_section_rows();
void set_up_appearance_section(Inner& window);
std::span<const Row> appearance_value_rows();
void set_up_appearance_values(Inner& window);

// scroll_areas.cpp: the three sections' scroll areas with their fades and scrollbars.
std::span<const Row> scroll_area_rows();
void set_up_scroll_areas(Inner& window);

// guide_page.cpp: the how-to-use page.
std::span<const Row> guide_page_rows();
void set_up_guide_page(Inner& window);

// Every table, in tree order.
inline std::array<std::span<const Row>, 9> window_tables()
{
    return { title_bar_rows(),          header_rows(),           general_section_rows(), translate_section_rows(),
             appearance_section_rows(), appearance_value_rows(), scroll_area_rows(),     guide_page_rows(),
             quit_area_rows() };
}

} // namespace vexilo::settings
