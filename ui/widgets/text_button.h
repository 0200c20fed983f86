#pragma once
// TextButton: a flat text button of the settings window (the title bar's "-" and "x", "Quit completely").
// A rounded fill, an invisible pointer area, a zero-sized focus point at the centre and a centred bold
// label. Under the pointer the fill is the surface colour, or with `danger` the danger colour with the
// label in the background colour; while pressed the fill is the raised surface. A left press moves the
// window's keyboard focus to the focus point (taking it from a text field); a left click (press and
// release over the pointer area) then raises `clicked`, which changes nothing else. No keys, no Tab stop.
// Accessibility: the label item reports the role text and `label` as its label; no other item reports
// anything, and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct TextButton {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<bool> danger;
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
