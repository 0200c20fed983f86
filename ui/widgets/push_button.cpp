#include "ui/widgets/push_button.h"

namespace vexilo {

using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration PushButton::declaration()
{
    return item<&PushButton::background>({ item<&PushButton::pointer_area>(), item<&PushButton::focus_point>(),
                                           item<&PushButton::label_text>().exposed() });
}

void PushButton::init(const WidgetGlobals&, toolkit::WidgetPlace)
{
    set_geometry(background, x, y, width, height);
    set_geometry(pointer_area, 0, 0, width, height);
    set_geometry(
        focus_point, [this] { return width.get() / 2; }, [this] { return height.get() / 2; }, 0, 0);
    set_geometry(label_text, 0, 0, width, height);
}

} // namespace vexilo
