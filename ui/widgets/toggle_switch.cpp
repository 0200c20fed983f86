#include "ui/widgets/toggle_switch.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::set_geometry;

void ToggleSwitch::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    constexpr float row_height = 34;
    const std::shared_ptr<Palette> palette = globals->palette;
    // The colour of a part: one while checked, else one under the pointer and one at rest.
    using ColorOf = toolkit::Property<toolkit::Color> Palette::*;
    auto part_color = [this, palette](ColorOf on, ColorOf hover, ColorOf rest) {
        return [this, palette, on, hover, rest] {
            if (checked.get())
                return toolkit::Brush((*palette.*on).get());
            return toolkit::Brush(pointer_area.has_hover.get() ? (*palette.*hover).get() : (*palette.*rest).get());
        };
    };

    set_geometry(row, x, y, width, row_height);
    row.background.set(transparent);

    set_geometry(pointer_area, 0, 0, width, row_height);
    focus_on_left_press(pointer_area, globals, toolkit::node_of(place, *this, focus_point));
    pointer_area.clicked.set_handler([this] {
        checked.set(!checked.get());
        toggled.call(checked.get());
    });

    set_geometry(
        focus_point, [this] { return width.get() / 2; }, row_height / 2, 0, 0);
    set_up_focus_point(focus_point);

    set_geometry(track, 0, 5, 48, 24);
    track.border_radius.set(12);
    track.border_width.set(1);
    assign(track.background, part_color(&Palette::accent, &Palette::surface_raised, &Palette::surface));
    assign(track.border_color, part_color(&Palette::accent, &Palette::heading, &Palette::accent_muted));

    set_geometry(
        label_text, 62, 6, [this] { return width.get() - 62; }, 22);
    alias(label_text.text, label);
    label_text.font_size.set(14);
    assign(label_text.font_weight, [this] { return modified.get() ? 700 : 400; });
    assign(label_text.color, [palette] { return palette->text.get(); });
    label_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    label_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);

    // The knob sits at the checked end (5 px of track beyond it), the dot in the free end opposite it.
    set_geometry(
        knob, [this] { return checked.get() ? 25.0f : 3.0f; }, 3, 18, 18);
    knob.border_radius.set(9);
    knob.border_width.set(1);
    assign(knob.background, part_color(&Palette::background, &Palette::text, &Palette::text));
    assign(knob.border_color, part_color(&Palette::border, &Palette::accent_muted, &Palette::accent_muted));

    set_geometry(
        dot, [this] { return checked.get() ? 10.0f : 30.0f; }, 10, 4, 4);
    dot.border_radius.set(2);
    assign(dot.background, part_color(&Palette::background, &Palette::accent_muted, &Palette::accent_muted));
}

} // namespace vexilo
