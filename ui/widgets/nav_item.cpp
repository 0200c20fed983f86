#include "ui/widgets/nav_item.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration NavItem::declaration()
{
    return item<&NavItem::background>({ item<&NavItem::pointer_area>(), item<&NavItem::label_text>().exposed() });
}

void NavItem::init(const WidgetGlobals& globals, toolkit::WidgetPlace)
{
    const std::shared_ptr<Palette> palette = globals->palette;

    set_geometry(background, x, y, width, height);
    background.border_radius.set(4);
    assign(background.background, [this, palette] {
        if (pointer_area.pressed.get())
            return palette->surface_raised.get();
        return pointer_area.has_hover.get() ? palette->surface.get() : transparent;
    });

    set_geometry(pointer_area, 0, 0, width, height);
    pointer_area.clicked.set_handler([this] { clicked.call(); });

    set_geometry(label_text, 0, 0, width, height);
    alias(label_text.text, label);
    label_text.font_size.set(12);
    assign(label_text.font_weight, [this] { return active.get() ? 750 : 600; });
    assign(label_text.color, [this, palette] { return active.get() ? palette->title.get() : palette->text.get(); });
    label_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::center);
    label_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);
}

} // namespace vexilo
