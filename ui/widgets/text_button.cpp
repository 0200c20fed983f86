#include "ui/widgets/text_button.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration TextButton::declaration()
{
    return item<&TextButton::background>({ item<&TextButton::pointer_area>(), item<&TextButton::focus_point>(),
                                           item<&TextButton::label_text>().exposed() });
}

void TextButton::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    auto danger_hover = [this] { return danger.get() && pointer_area.has_hover.get(); };

    set_geometry(background, x, y, width, height);
    background.border_radius.set(3);
    assign(background.background, [this, palette, danger_hover] {
        if (pointer_area.pressed.get())
            return palette->surface_raised.get();
        if (danger_hover())
            return palette->danger.get();
        return pointer_area.has_hover.get() ? palette->surface.get() : transparent;
    });

    set_geometry(pointer_area, 0, 0, width, height);
    focus_on_left_press(pointer_area, globals, place.node(2));
    pointer_area.clicked.set_handler([this] { clicked.call(); });

    set_geometry(
        focus_point, [this] { return width.get() / 2; }, [this] { return height.get() / 2; }, 0, 0);
    make_focus_point(focus_point);

    set_geometry(label_text, 0, 0, width, height);
    alias(label_text.text, label);
    label_text.font_size.set(15);
    label_text.font_weight.set(700);
    assign(label_text.color,
           [palette, danger_hover] { return danger_hover() ? palette->background.get() : palette->text.get(); });
    label_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::center);
    label_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);
}

} // namespace vexilo
