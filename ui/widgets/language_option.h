#pragma once
// LanguageOption: one row of the target-language list. A 32-pixel rounded row that shows the pointer's
// hover, an invisible pointer area, a zero-sized focus point at the centre, an accent marker on the left
// while `selected`, and a one-line label, heavier while `selected` or `modified`. A left press moves the
// window's keyboard focus to the focus point; a left click (press and release over the pointer area) then
// raises `clicked`, which changes nothing else (the window's handler makes the choice). No keys, no Tab
// stop. Accessibility: the label item reports the role text and `label` as its label; no other item
// reports anything, and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct LanguageOption {
    // Public properties; lengths in logical pixels. The row is 32 high whatever `height` says.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<std::string> label;
    toolkit::Property<bool> selected;
    toolkit::Property<bool> modified;
    toolkit::Callback<void()> clicked;

    // Items in tree order.
    toolkit::BorderRectangle row;    // 0: (x, y, width, 32)
    toolkit::TouchArea pointer_area; // 1: (0, 0, width, 32)
    toolkit::FocusScope focus_point; // 2: (width / 2, 16, 0, 0)
    toolkit::BorderRectangle marker; // 3: (8, 8, 5, 16)
    toolkit::Text label_text;        // 4: (24, 5, width - 36, 22)

    static toolkit::TreeDeclaration declaration();
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
