#include "ui/widgets/toggle_switch.h"

namespace vexilo {

using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration ToggleSwitch::declaration()
{
    return item<&ToggleSwitch::row>({
        item<&ToggleSwitch::pointer_area>(),
        item<&ToggleSwitch::focus_point>(),
        item<&ToggleSwitch::track>({ item<&ToggleSwitch::knob>(), item<&ToggleSwitch::dot>() }),
        item<&ToggleSwitch::label_text>().exposed(),
    });
}

void ToggleSwitch::init(const WidgetGlobals&, toolkit::WidgetPlace)
{
    constexpr float row_height = 34;
    set_geometry(row, x, y, width, row_height);
    set_geometry(pointer_area, 0, 0, width, row_height);
    set_geometry(
        focus_point, [this] { return width.get() / 2; }, row_height / 2, 0, 0);
    set_geometry(track, 0, 5, 48, 24);
    set_geometry(
        label_text, 62, 6, [this] { return width.get() - 62; }, 22);
    set_geometry(
        knob, [this] { return checked.get() ? 25.0f : 3.0f; }, 3, 18, 18);
    set_geometry(
        dot, [this] { return checked.get() ? 10.0f : 30.0f; }, 10, 4, 4);
}

} // namespace vexilo
