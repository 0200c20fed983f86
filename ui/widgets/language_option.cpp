#include "ui/widgets/language_option.h"

namespace vexilo {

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

void LanguageOption::init(const WidgetGlobals&, toolkit::WidgetPlace)
{
    set_geometry(row, x, y, width, row_height);
    set_geometry(pointer_area, 0, 0, width, row_height);
    set_geometry(
        focus_point, [this] { return width.get() / 2; }, row_height / 2, 0, 0);
    set_geometry(marker, 8, 8, 5, 16);
    set_geometry(
        label_text, 24, 5, [this] { return width.get() - 36; }, 22);
}

} // namespace vexilo
