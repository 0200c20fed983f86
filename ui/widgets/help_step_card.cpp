#include "ui/widgets/help_step_card.h"

namespace vexilo {

using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration HelpStepCard::declaration()
{
    return item<&HelpStepCard::card>(
        { item<&HelpStepCard::strip>(), item<&HelpStepCard::badge>({ item<&HelpStepCard::number_text>().exposed() }),
          item<&HelpStepCard::title_text>().exposed(), item<&HelpStepCard::body_text>().exposed() });
}

void HelpStepCard::init(const WidgetGlobals&, toolkit::WidgetPlace)
{
    set_geometry(card, x, y, width, height);
    set_geometry(strip, 0, 0, 4, height);
    set_geometry(badge, 18, 16, 28, 28);
    set_geometry(
        title_text, 56, 16, [this] { return width.get() - 74; }, 28);
    set_geometry(
        body_text, 18, 56, [this] { return width.get() - 36; }, [this] { return height.get() - 70; });
    set_geometry(number_text, 0, 0, 28, 28);
}

} // namespace vexilo
