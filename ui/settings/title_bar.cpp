// The title bar along the top edge (logo, product name, the two page entries, the drag area, "-" and "x"),
// the panel that fills the rest of the window, and the focus scope over it.

#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

constexpr Node bar = node<&Inner::title_bar>;

constexpr Row rows[] = {
    { node<&Inner::title_bar>, root, 0, 0, 980, 30 },
    { node<&Inner::window_panel>, root, 0, 30, 980, 560 },
    { node<&Inner::window_focus_scope>, root, 0, 30, 980, 560 },
    { node<&Inner::title_bar_drag_area>, bar, 324, 0, 576, 30 },
    { node<&Inner::title_bar_logo>, bar, 11, 6, 18, 18 },
    { node<&Inner::title_bar_brand_text>, bar, 34, 0, 116, 30 },
    { node<&Inner::title_bar_separator_1>, bar, 151, 0, 14, 30 },
    { node<&Inner::settings_nav_item>, bar, 168, 3, 58, 24, "Settings" },
    { node<&Inner::title_bar_separator_2>, bar, 228, 0, 14, 30 },
    { node<&Inner::how_to_use_nav_item>, bar, 244, 3, 78, 24, "How to use" },
    { node<&Inner::minimise_button>, bar, 908, 3, 34, 24, "-" },
    { node<&Inner::close_button>, bar, 946, 3, 30, 24, "x" },
};

} // namespace

std::span<const Row> title_bar_rows() { return rows; }

void set_up_title_bar(Inner& window)
{
    window.minimise_button.danger.set(false);
    window.close_button.danger.set(true);
}

} // namespace vexilo::settings
