#pragma once
// PushButton: a rounded, bordered button of the settings window with a centred label (button_part.h). It
// shows whether it is the current choice of its group (`selected`: surface fill, accent border, heavier
// label) and whether that choice differs from its default (`modified`: one weight step heavier); it never
// changes either itself. Under the pointer an unselected button shows a surface fill and a danger border;
// while pressed the fill is the raised surface. A left press takes the keyboard focus. UI thread only.

#include "ui/widgets/button_part.h"

namespace vexilo {

struct PushButton : FocusingButtonPart {
    toolkit::Property<bool> selected;
    toolkit::Property<bool> modified;

    static toolkit::TreeDeclaration declaration() { return button_declaration<PushButton>(); }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
