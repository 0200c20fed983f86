// The title bar along the top edge (logo, product name, the two page entries, the drag area, "-" and "x"),
// the panel that fills the rest of the window, and the focus scope over it. The bar and the panel share the
// background colour and are rounded only at the window's outer corners, so the window shows as one rounded
// rectangle. The page entries write current_page; the drag area and the buttons raise the window's
// callbacks, and the application moves, minimises or keeps the window.

#include "src/icon/app_image.h"
#include "ui/settings/region_styles.h"
#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

using toolkit::CornerRectangle;
using toolkit::Text;
using HAlign = toolkit::TextHorizontalAlignment;
using VAlign = toolkit::TextVerticalAlignment;

constexpr float outer_corner_radius = 10;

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

constexpr TextStyle texts[] = {
    { &Inner::title_bar_brand_text, "Vexilo", 12, 750, HAlign::left, VAlign::center },
    { &Inner::title_bar_separator_1, "/", 16, default_weight, HAlign::center, VAlign::center },
    { &Inner::title_bar_separator_2, "/", 16, default_weight, HAlign::center, VAlign::center },
};

constexpr PaletteBrush colours[] = {
    { brush_of<&Inner::title_bar, &CornerRectangle::background>, &Palette::background },
    { brush_of<&Inner::title_bar_brand_text, &Text::color>, &Palette::text },
    { brush_of<&Inner::title_bar_separator_1, &Text::color>, &Palette::accent_muted },
    { brush_of<&Inner::title_bar_separator_2, &Text::color>, &Palette::accent_muted },
    { brush_of<&Inner::window_panel, &CornerRectangle::background>, &Palette::background },
};

// The two page entries: the page each shows, and the entry.
struct PageEntry {
    NavItem Inner::*item;
    int page;
};

constexpr PageEntry pages[] = {
    { &Inner::settings_nav_item, 0 },
    { &Inner::how_to_use_nav_item, 1 },
};

void set_up_pages(Inner& window)
{
    for (const PageEntry& entry : pages) {
        NavItem& item = window.*entry.item;
        item.active.set_binding([&page = window.current_page, shown = entry.page] { return page.get() == shown; });
        // Written also when the page already shows; the focus moves in any case.
        item.clicked.set_handler([&window, shown = entry.page] {
            window.current_page.set(shown);
            focus_window_scope(window);
        });
    }
}

// A left press takes the focus and starts a drag; a left release, or a cancel with any button, ends it;
// a move reports only while a left press holds the area.
void set_up_drag_area(Inner& window)
{
    toolkit::TouchArea& area = window.title_bar_drag_area;
    area.enabled.set(true);
    area.pointer_event.set_handler([&window](toolkit::PointerEvent event) {
        using Button = toolkit::PointerButton;
        using Kind = toolkit::PointerEventKind;
        if (event.button == Button::left && event.kind == Kind::down) {
            focus_window_scope(window);
            window.title_bar_drag_started.call();
        } else if (event.button == Button::left && event.kind == Kind::up) {
            window.title_bar_drag_ended.call();
        } else if (event.kind == Kind::cancel) {
            window.title_bar_drag_ended.call();
        }
    });
    area.moved.set_handler([&window] {
        if (window.title_bar_drag_area.pressed.get())
            window.title_bar_drag_moved.call();
    });
}

} // namespace

std::span<const Row> title_bar_rows() { return rows; }

void set_up_title_bar(Inner& window)
{
    window.title_bar.border_top_left_radius.set(outer_corner_radius);
    window.title_bar.border_top_right_radius.set(outer_corner_radius);
    window.window_panel.border_bottom_left_radius.set(outer_corner_radius);
    window.window_panel.border_bottom_right_radius.set(outer_corner_radius);

    // Takes the focus from a press on an empty part of the panel or when asked, never from Tab.
    window.window_focus_scope.enabled.set(true);
    window.window_focus_scope.focus_on_tab_navigation.set(false);

    window.title_bar_logo.source.set(toolkit::ImageSource::from_png(app_image_png()));
    window.title_bar_logo.image_fit.set(toolkit::ImageFit::contain);

    set_text_styles(window, texts);
    bind_palette_brushes(window, colours);
    set_up_pages(window);
    set_up_drag_area(window);

    window.minimise_button.danger.set(false);
    window.close_button.danger.set(true);
    window.minimise_button.clicked.set_handler([&window] { window.minimize_requested.call(); });
    window.close_button.clicked.set_handler([&window] { window.close_requested.call(); });
}

} // namespace vexilo::settings
