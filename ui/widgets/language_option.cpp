#include "ui/widgets/language_option.h"

namespace vexilo {

using toolkit::assign;
using toolkit::set_geometry;

void LanguageOption::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    constexpr float row_height = 32;
    const std::shared_ptr<Palette> palette = globals->palette;
    constexpr ButtonStyle style { .corner_radius = 6,
                                  .font_size = 13,
                                  .label_alignment = toolkit::TextHorizontalAlignment::left };
    set_up_button(style, globals, toolkit::node_of(place, *this, focus_point));
    background.height.set(row_height);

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
    assign(label_text.font_weight, [this] {
        if (selected.get())
            return modified.get() ? 800 : 700;
        return modified.get() ? 700 : 400;
    });
    assign(label_text.color,
           [this, palette] { return selected.get() ? palette->text.get() : palette->text_muted.get(); });
}

} // namespace vexilo
