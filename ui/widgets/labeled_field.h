#pragma once
// LabeledField: the settings window's single-line text field (text_field_part.h); it draws no caption of
// its own. Enter raises `accepted` with the whole text and changes nothing. What the user puts in, typed
// or pasted, never holds a line break or another control character (a paste keeps its first line). With
// `input_type` password the text is drawn as bullets, reports no accessible value and cannot be copied or
// cut; the callbacks still carry the real text. UI thread only.

#include <string>

#include "ui/widgets/text_field_part.h"

namespace vexilo {

struct LabeledField : TextFieldPart {
    toolkit::Property<toolkit::InputType> input_type;
    toolkit::Callback<void(std::string)> accepted;

    LabeledField() : TextFieldPart(12) {}

    static toolkit::TreeDeclaration declaration() { return text_field_declaration<LabeledField>(); }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
