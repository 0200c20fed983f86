#include "ui/widgets/push_button.h"

namespace vexilo {

using toolkit::assign;

void PushButton::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    set_up_button({ .corner_radius = 6, .font_size = 13 }, globals, toolkit::node_of(place, *this, focus_point));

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

    // Each of selected and modified is one weight step.
    assign(label_text.font_weight, [this] { return 600 + (selected.get() ? 100 : 0) + (modified.get() ? 100 : 0); });
    assign(label_text.color, [palette] { return palette->text.get(); });
}

} // namespace vexilo
