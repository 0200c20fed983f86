#include "ui/widgets/text_button.h"

namespace vexilo {

using toolkit::assign;
using toolkit::set_geometry;

void TextButton::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    set_up_button(globals, toolkit::node_of(place, *this, focus_point));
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

    set_geometry(label_text, 0, 0, width, height);
    label_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::center);
    label_text.font_size.set(15);
    label_text.font_weight.set(700);
    assign(label_text.color,
           [palette, danger_hover] { return danger_hover() ? palette->background.get() : palette->text.get(); });
}

} // namespace vexilo
