#pragma once
// ToggleSwitch: a labelled on/off switch of the settings window. A 34 px high row holding a 48 x 24 rounded
// track with a round knob (at the right end while `checked`, else at the left) and a small dot in the
// track's free end, and a one-line label right of the track, bold while `modified`. The pointer area
// covers the whole row, label included. A left press moves the window's keyboard focus to the zero-sized
// focus point; a left click (press and release over the row) writes `checked` := not `checked` and then
// raises `toggled` with `checked` read back. An unchecked switch under the pointer shows its hover
// colours; a checked one looks the same with and without the pointer, and pressing changes no colour. No
// keys, no Tab stop. Accessibility: the label item reports the role text and `label` as its label; no
// other item reports anything (the on/off state included), and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct ToggleSwitch {
    // Public properties; lengths in logical pixels. The row is 34 high whatever `height` says.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<bool> checked;
    toolkit::Property<bool> modified;
    toolkit::Property<std::string> label;
    toolkit::Callback<void(bool)> toggled;

    // Items in tree order; the knob and the dot are children of the track, so the label is drawn last.
    toolkit::FillRectangle row;
    toolkit::TouchArea pointer_area;
    toolkit::FocusScope focus_point;
    toolkit::BorderRectangle track;
    toolkit::Text label_text;
    toolkit::BorderRectangle knob;
    toolkit::BorderRectangle dot;

    static toolkit::TreeDeclaration declaration()
    {
        return toolkit::item<&ToggleSwitch::row>({
            toolkit::item<&ToggleSwitch::pointer_area>(),
            toolkit::item<&ToggleSwitch::focus_point>(),
            toolkit::item<&ToggleSwitch::track>(
                { toolkit::item<&ToggleSwitch::knob>(), toolkit::item<&ToggleSwitch::dot>() }),
            toolkit::item<&ToggleSwitch::label_text>().exposed(),
        });
    }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
