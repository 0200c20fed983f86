#include "ui/widgets/labeled_field.h"

namespace vexilo {

using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration LabeledField::declaration()
{
    return item<&LabeledField::box>({ item<&LabeledField::content_clip>(
        { item<&LabeledField::text_input>().exposed(),
          item<&LabeledField::placeholder_switch>({ item<&LabeledField::placeholder_text>().exposed() }) }) });
}

void LabeledField::init(const WidgetGlobals&, toolkit::WidgetPlace)
{
    auto inner_width = [this] { return width.get() - 20; };
    set_geometry(box, x, y, width, height);
    set_geometry(content_clip, 0, 0, width, height);
    set_geometry(text_input, 10, 0, inner_width, height);
    set_geometry(placeholder_switch, 0, 0, 0, 0);
    set_geometry(placeholder_text, 10, 0, inner_width, height);
}

} // namespace vexilo
