#include "ui/widgets/text_button.h"

namespace vexilo {

using toolkit::assign;

void TextButton::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    set_up_button({ .corner_radius = 3, .font_size = 15 }, globals, toolkit::node_of(place, *this, focus_point));
    auto danger_hover = [this] { return danger.get() && pointer_area.has_hover.get(); };

    assign(background.background, [this, palette, danger_hover] {
        if (pointer_area.pressed.get())
            return palette->surface_raised.get();
        if (danger_hover())
            return palette->danger.get();
        return pointer_area.has_hover.get() ? palette->surface.get() : transparent;
    });

    label_text.font_weight.set(700);
    assign(label_text.color,
           [palette, danger_hover] { return danger_hover() ? palette->background.get() : palette->text.get(); });
}

} // namespace vexilo
