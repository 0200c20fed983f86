#pragma once
// NavItem: an entry of the settings window's title-bar page navigation. A rounded fill that shows the
// pointer's hover and press, an invisible pointer area and a centred one-line label, drawn in the title
// colour at weight 750 while `active` (the entry stands for the page shown), else in the text colour at
// 600. A left click (press and release over the pointer area) raises `clicked` and changes nothing else;
// the entry takes no keyboard focus and has no keys. Accessibility: the label item reports the role text
// and `label` as its label; no other item reports anything, and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct NavItem {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<bool> active;
    toolkit::Property<std::string> label;
    toolkit::Callback<void()> clicked;

    // Items in tree order.
    toolkit::BorderRectangle background; // 0: (x, y, width, height)
    toolkit::TouchArea pointer_area;     // 1: (0, 0, width, height)
    toolkit::Text label_text;            // 2: (0, 0, width, height)

    static toolkit::TreeDeclaration declaration();
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
