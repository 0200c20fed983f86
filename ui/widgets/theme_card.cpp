#include "ui/widgets/theme_card.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::set_geometry;

void ThemeCard::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    constexpr ButtonStyle style { .corner_radius = 6,
                                  .font_size = 12,
                                  .label_alignment = toolkit::TextHorizontalAlignment::left };
    set_up_button(style, globals, toolkit::node_of(place, *this, focus_point));

    assign(background.background, [this, palette] {
        return pointer_area.pressed.get() ? palette->surface_raised.get() : card_background.get();
    });
    assign(background.border_color, [this, palette] {
        if (selected.get())
            return swatch_color.get();
        return pointer_area.has_hover.get() ? hover_border_color.get() : palette->border.get();
    });
    assign(background.border_width, [this] { return selected.get() ? 2.0f : 1.0f; });

    set_geometry(swatch, 8, 8, 8, 14);
    swatch.border_radius.set(3);
    alias(swatch.background, swatch_color);

    set_geometry(
        label_text, 22, 0, [this] { return width.get() - 28; }, height);
    assign(label_text.font_weight, [this] {
        if (selected.get())
            return modified.get() ? 900 : 800;
        return modified.get() ? 800 : 700;
    });
    alias(label_text.color, text_color);
}

} // namespace vexilo
