#pragma once
// LanguageOption: one row of the target-language list (button_part.h), 32 high whatever `height` says.
// The row shows the pointer's hover; while `selected` it has the raised surface, an accent marker on the
// left and a label in the text colour, else a muted label; `selected` and `modified` each make the label
// heavier. A left press takes the keyboard focus; `clicked` makes no choice itself (the window's handler
// does). UI thread only.

#include "ui/widgets/button_part.h"

namespace vexilo {

struct LanguageOption : FocusingButtonPart {
    toolkit::Property<bool> selected;
    toolkit::Property<bool> modified;

    toolkit::BorderRectangle marker;

    static toolkit::TreeDeclaration declaration()
    {
        return button_declaration<LanguageOption>({ toolkit::item<&LanguageOption::marker>() });
    }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
