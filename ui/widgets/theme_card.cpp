#include "ui/widgets/theme_card.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration ThemeCard::declaration()
{
    return item<&ThemeCard::card>({ item<&ThemeCard::pointer_area>(), item<&ThemeCard::focus_point>(),
                                    item<&ThemeCard::swatch>(), item<&ThemeCard::name_text>().exposed() });
}

void ThemeCard::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    const std::shared_ptr<Palette> palette = globals->palette;

    set_geometry(card, x, y, width, height);
    card.border_radius.set(6);
    assign(card.background, [this, palette] {
        return pointer_area.pressed.get() ? palette->surface_raised.get() : card_background.get();
    });
    assign(card.border_color, [this, palette] {
        if (selected.get())
            return swatch_color.get();
        return pointer_area.has_hover.get() ? hover_border_color.get() : palette->border.get();
    });
    assign(card.border_width, [this] { return selected.get() ? 2.0f : 1.0f; });

    set_geometry(pointer_area, 0, 0, width, height);
    focus_on_left_press(pointer_area, globals, place.node(2));
    pointer_area.clicked.set_handler([this] { clicked.call(); });

    set_geometry(
        focus_point, [this] { return width.get() / 2; }, [this] { return height.get() / 2; }, 0, 0);
    make_focus_point(focus_point);

    set_geometry(swatch, 8, 8, 8, 14);
    swatch.border_radius.set(3);
    alias(swatch.background, swatch_color);

    set_geometry(
        name_text, 22, 0, [this] { return width.get() - 28; }, height);
    alias(name_text.text, label);
    name_text.font_size.set(12);
    assign(name_text.font_weight, [this] {
        if (selected.get())
            return modified.get() ? 900 : 800;
        return modified.get() ? 800 : 700;
    });
    alias(name_text.color, text_color);
    name_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    name_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);
}

} // namespace vexilo
