#pragma once
// NavItem: an entry of the settings window's title-bar page navigation, a flat button with a centred label
// (button_part.h) that shows the pointer's hover and press. While `active` (the entry stands for the page
// shown) the label is drawn in the title colour at weight 750, else in the text colour at 600. A press
// moves no keyboard focus, and whether the entry is `active` is not reported to accessibility. UI thread
// only.

#include "ui/widgets/button_part.h"

namespace vexilo {

struct NavItem : ButtonPart {
    toolkit::Property<bool> active;

    static toolkit::TreeDeclaration declaration() { return button_declaration<NavItem>(); }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
