#include "ui/widgets/nav_item.h"

namespace vexilo {

using toolkit::assign;
using toolkit::set_geometry;

void NavItem::init(const WidgetGlobals& globals, toolkit::WidgetPlace)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    set_up_button();

    set_geometry(background, x, y, width, height);
    background.border_radius.set(4);
    assign(background.background, [this, palette] {
        if (pointer_area.pressed.get())
            return palette->surface_raised.get();
        return pointer_area.has_hover.get() ? palette->surface.get() : transparent;
    });

    set_geometry(label_text, 0, 0, width, height);
    label_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::center);
    label_text.font_size.set(12);
    assign(label_text.font_weight, [this] { return active.get() ? 750 : 600; });
    assign(label_text.color, [this, palette] { return active.get() ? palette->title.get() : palette->text.get(); });
}

} // namespace vexilo
