#include "ui/widgets/labeled_field.h"

namespace vexilo {

void LabeledField::init(const WidgetGlobals& globals, toolkit::WidgetPlace)
{
    set_up_field(globals, Lines::one);
    toolkit::alias(text_input.input_type, input_type);
    text_input.accepted.set_handler([this](std::string accepted_text) { accepted.call(std::move(accepted_text)); });
}

} // namespace vexilo
