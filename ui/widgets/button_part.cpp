#include "ui/widgets/button_part.h"

namespace vexilo {

using toolkit::alias;
using toolkit::set_geometry;

void ButtonPart::set_up_button(const ButtonStyle& style)
{
    set_geometry(background, x, y, width, height);
    background.border_radius.set(style.corner_radius);

    set_geometry(pointer_area, 0, 0, background.width, background.height);
    pointer_area.clicked.set_handler([this] { clicked.call(); });

    set_geometry(label_text, 0, 0, background.width, background.height);
    alias(label_text.text, label);
    label_text.font_size.set(style.font_size);
    label_text.horizontal_alignment.set(style.label_alignment);
    label_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);
}

void FocusingButtonPart::set_up_button(const ButtonStyle& style, const WidgetGlobals& globals, std::uint32_t focus_node)
{
    ButtonPart::set_up_button(style);
    set_geometry(
        focus_point, [this] { return background.width.get() / 2; }, [this] { return background.height.get() / 2; }, 0,
        0);
    set_up_focus_point(focus_point);
    focus_on_left_press(pointer_area, globals, focus_node);
}

} // namespace vexilo
