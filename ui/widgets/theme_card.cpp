#include "ui/widgets/theme_card.h"

namespace vexilo {

using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration ThemeCard::declaration()
{
    return item<&ThemeCard::card>({ item<&ThemeCard::pointer_area>(), item<&ThemeCard::focus_point>(),
                                    item<&ThemeCard::swatch>(), item<&ThemeCard::name_text>().exposed() });
}

void ThemeCard::init(const WidgetGlobals&, toolkit::WidgetPlace)
{
    set_geometry(card, x, y, width, height);
    set_geometry(pointer_area, 0, 0, width, height);
    set_geometry(
        focus_point, [this] { return width.get() / 2; }, [this] { return height.get() / 2; }, 0, 0);
    set_geometry(swatch, 8, 8, 8, 14);
    set_geometry(
        name_text, 22, 0, [this] { return width.get() - 28; }, height);
}

} // namespace vexilo
