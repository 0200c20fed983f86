#pragma once
// PushButton: a rounded, bordered button of the settings window with a centred one-line label. It shows
// whether it is the current choice of its group (`selected`: surface fill, accent border, heavier label)
// and whether that choice differs from its default (`modified`: one weight step heavier); it never changes
// either itself. Under the pointer an unselected button shows a surface fill and a danger border; while
// pressed the fill is the raised surface. A left press moves the window's keyboard focus to the zero-sized
// focus point; a left click (press and release over the pointer area) then raises `clicked`, which changes
// nothing else. No keys, no Tab stop. Accessibility: the label item reports the role text and `label` as
// its label; no other item reports anything, and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct PushButton {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<bool> selected;
    toolkit::Property<bool> modified;
    toolkit::Property<std::string> label;
    toolkit::Callback<void()> clicked;

    // Items in tree order.
    toolkit::BorderRectangle background; // 0: (x, y, width, height)
    toolkit::TouchArea pointer_area;     // 1: (0, 0, width, height)
    toolkit::FocusScope focus_point;     // 2: (width / 2, height / 2, 0, 0)
    toolkit::Text label_text;            // 3: (0, 0, width, height)

    static toolkit::TreeDeclaration declaration();
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
