#pragma once
// TestInput: the multi-line test field of the settings window, in which the user types a sample text
// (text_field_part.h): the text wraps at word boundaries, Return starts a new line and there is no accept
// action. UI thread only.

#include "ui/widgets/text_field_part.h"

namespace vexilo {

struct TestInput : TextFieldPart {
    TestInput() : TextFieldPart(13) {}

    static toolkit::TreeDeclaration declaration() { return text_field_declaration<TestInput>(); }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace) { set_up_field(globals, Lines::many); }
};

} // namespace vexilo
