#include "ui/widgets/language_option.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::item;
using toolkit::set_geometry;

namespace {
constexpr float row_height = 32;
}

toolkit::TreeDeclaration LanguageOption::declaration()
{
    return item<&LanguageOption::row>({ item<&LanguageOption::pointer_area>(), item<&LanguageOption::focus_point>(),
                                        item<&LanguageOption::marker>(),
                                        item<&LanguageOption::label_text>().exposed() });
}

void LanguageOption::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    const std::shared_ptr<Palette> palette = globals->palette;

    set_geometry(row, x, y, width, row_height);
    row.border_radius.set(6);
    assign(row.background, [this, palette] {
        if (selected.get())
            return palette->surface_raised.get();
        return pointer_area.has_hover.get() ? palette->surface.get() : transparent;
    });

    set_geometry(pointer_area, 0, 0, width, row_height);
    focus_on_left_press(pointer_area, globals, place.node(2));
    pointer_area.clicked.set_handler([this] { clicked.call(); });

    set_geometry(
        focus_point, [this] { return width.get() / 2; }, row_height / 2, 0, 0);
    make_focus_point(focus_point);

    set_geometry(marker, 8, 8, 5, 16);
    marker.border_radius.set(2);
    assign(marker.background, [this, palette] { return selected.get() ? palette->accent.get() : transparent; });

    set_geometry(
        label_text, 24, 5, [this] { return width.get() - 36; }, 22);
    alias(label_text.text, label);
    label_text.font_size.set(13);
    assign(label_text.font_weight, [this] {
        if (selected.get())
            return modified.get() ? 800 : 700;
        return modified.get() ? 700 : 400;
    });
    assign(label_text.color,
           [this, palette] { return selected.get() ? palette->text.get() : palette->text_muted.get(); });
    label_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    label_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);
}

} // namespace vexilo
