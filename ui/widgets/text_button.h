#pragma once
// TextButton: a flat text button of the settings window (the title bar's "-" and "x", "Quit completely")
// with a centred bold label (button_part.h). Under the pointer the fill is the surface colour, or with
// `danger` the danger colour with the label in the background colour; while pressed the fill is the
// raised surface. A left press takes the keyboard focus (from a text field, say). UI thread only.

#include "ui/widgets/button_part.h"

namespace vexilo {

struct TextButton : FocusingButtonPart {
    toolkit::Property<bool> danger;

    static toolkit::TreeDeclaration declaration() { return button_declaration<TextButton>(); }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
