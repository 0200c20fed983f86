#include "ui/widgets/language_option.h"

namespace vexilo {

using toolkit::assign;
using toolkit::set_geometry;

void LanguageOption::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    constexpr float row_height = 32;
    const std::shared_ptr<Palette> palette = globals->palette;
    set_up_button(globals, toolkit::node_of(place, *this, focus_point));

    set_geometry(background, x, y, width, row_height);
    background.border_radius.set(6);
    assign(background.background, [this, palette] {
        if (selected.get())
            return palette->surface_raised.get();
        return pointer_area.has_hover.get() ? palette->surface.get() : transparent;
    });

    set_geometry(marker, 8, 8, 5, 16);
    marker.border_radius.set(2);
    assign(marker.background, [this, palette] { return selected.get() ? palette->accent.get() : transparent; });

    set_geometry(
        label_text, 24, 5, [this] { return width.get() - 36; }, 22);
    label_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    label_text.font_size.set(13);
    assign(label_text.font_weight, [this] {
        if (selected.get())
            return modified.get() ? 800 : 700;
        return modified.get() ? 700 : 400;
    });
    assign(label_text.color,
           [this, palette] { return selected.get() ? palette->text.get() : palette->text_muted.get(); });
}

} // namespace vexilo
