#include "ui/widgets/test_input.h"

namespace vexilo {

using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration TestInput::declaration()
{
    return item<&TestInput::box>({ item<&TestInput::content_clip>({
        item<&TestInput::text_input>().exposed(),
        item<&TestInput::placeholder_wrapper>({ item<&TestInput::placeholder_text>().exposed() }),
    }) });
}

void TestInput::init(const WidgetGlobals&, toolkit::WidgetPlace)
{
    auto inner_width = [this] { return width.get() - 20; };
    auto inner_height = [this] { return height.get() - 16; };
    set_geometry(box, x, y, width, height);
    set_geometry(content_clip, 0, 0, width, height);
    set_geometry(text_input, 10, 8, inner_width, inner_height);
    set_geometry(placeholder_wrapper, 0, 0, 0, 0);
    set_geometry(placeholder_text, 10, 8, inner_width, inner_height);
}

} // namespace vexilo
