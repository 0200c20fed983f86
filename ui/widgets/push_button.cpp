#include "ui/widgets/push_button.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration PushButton::declaration()
{
    return item<&PushButton::background>({ item<&PushButton::pointer_area>(), item<&PushButton::focus_point>(),
                                           item<&PushButton::label_text>().exposed() });
}

void PushButton::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    const std::shared_ptr<Palette> palette = globals->palette;

    set_geometry(background, x, y, width, height);
    background.border_radius.set(6);
    background.border_width.set(1);
    assign(background.background, [this, palette] {
        if (pointer_area.pressed.get())
            return palette->surface_raised.get();
        if (selected.get() || pointer_area.has_hover.get())
            return palette->surface.get();
        return palette->background.get();
    });
    assign(background.border_color, [this, palette] {
        if (selected.get())
            return palette->accent.get();
        return pointer_area.has_hover.get() ? palette->danger.get() : palette->accent_muted.get();
    });

    set_geometry(pointer_area, 0, 0, width, height);
    focus_on_left_press(pointer_area, globals, place.node(2));
    pointer_area.clicked.set_handler([this] { clicked.call(); });

    set_geometry(
        focus_point, [this] { return width.get() / 2; }, [this] { return height.get() / 2; }, 0, 0);
    make_focus_point(focus_point);

    set_geometry(label_text, 0, 0, width, height);
    alias(label_text.text, label);
    label_text.font_size.set(13);
    // Each of selected and modified is one weight step.
    assign(label_text.font_weight, [this] { return 600 + (selected.get() ? 100 : 0) + (modified.get() ? 100 : 0); });
    assign(label_text.color, [palette] { return palette->text.get(); });
    label_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::center);
    label_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);
}

} // namespace vexilo
