#include "ui/widgets/nav_item.h"

namespace vexilo {

using toolkit::assign;

void NavItem::init(const WidgetGlobals& globals, toolkit::WidgetPlace)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    set_up_button({ .corner_radius = 4, .font_size = 12 });
    assign(background.background, [this, palette] {
        if (pointer_area.pressed.get())
            return palette->surface_raised.get();
        return pointer_area.has_hover.get() ? palette->surface.get() : transparent;
    });

    assign(label_text.font_weight, [this] { return active.get() ? 750 : 600; });
    assign(label_text.color, [this, palette] { return active.get() ? palette->title.get() : palette->text.get(); });
}

} // namespace vexilo
