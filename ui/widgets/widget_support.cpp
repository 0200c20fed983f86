#include "ui/widgets/widget_support.h"

#include "toolkit/core/window.h"

namespace vexilo {

void set_up_focus_point(toolkit::FocusScope& point)
{
    point.focus_on_click.set(false);
    point.focus_on_tab_navigation.set(false);
}

void focus_on_left_press(toolkit::TouchArea& area, const WidgetGlobals& globals, std::uint32_t focus_node)
{
    area.pointer_event.set_handler([globals, focus_node](toolkit::PointerEvent event) {
        if (event.button == toolkit::PointerButton::left && event.kind == toolkit::PointerEventKind::down)
            window_adapter_or_create(*globals)->window().set_focus_item(focus_node, toolkit::FocusReason::pointer);
    });
}

} // namespace vexilo
