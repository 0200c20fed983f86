#pragma once
// ValueSlider: the horizontal slider of the settings window. A thin track, a fill from the left end up to
// the value and a round thumb, none of which follow `height`. While `enabled`, a left press moves the
// window's keyboard focus to the zero-sized focus point and then sets the value from the pointer's x, and
// every move while the press lasts (also outside the slider) does so again; see
// value_slider_set_from_pointer. The value is drawn unclamped: a value outside minimum..maximum puts the
// fill and thumb past the track's ends. While not `enabled` the slider ignores the pointer and shows its
// disabled colours. No hover look, no keys, no Tab stop, no text of its own; no item reports anything to
// accessibility, and there are no actions. UI thread only.

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct ValueSlider {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width;
    toolkit::Property<float> height { 26 };
    toolkit::Property<bool> enabled { true };
    toolkit::Property<float> minimum { 0 };
    toolkit::Property<float> maximum { 1 };
    toolkit::Property<float> value { 0 };
    toolkit::Callback<void(float)> changed;

    // Bindings: where the value lies in the range (not clamped), and the fill's width and thumb's x from it.
    toolkit::Property<float> value_ratio;
    toolkit::Property<float> fill_width;
    toolkit::Property<float> thumb_x;

    // Items in tree order, all children of the body, so the fill lies over the track and the thumb over both.
    toolkit::FillRectangle body;
    toolkit::BorderRectangle track;
    toolkit::BorderRectangle fill;
    toolkit::BorderRectangle thumb;
    toolkit::TouchArea pointer_area;
    toolkit::FocusScope focus_point;

    static toolkit::TreeDeclaration declaration()
    {
        return toolkit::item<&ValueSlider::body>(
            { toolkit::item<&ValueSlider::track>(), toolkit::item<&ValueSlider::fill>(),
              toolkit::item<&ValueSlider::thumb>(), toolkit::item<&ValueSlider::pointer_area>(),
              toolkit::item<&ValueSlider::focus_point>() });
    }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

// Sets the slider's value from a pointer x in its own coordinates (any x, also outside the slider) and
// raises `changed` with the value read back, also when it did not change. Nothing happens unless
// `enabled`. Within 9 px of either end (or past it) the value is exactly `minimum` or `maximum`; between,
// it is proportional over width - 18, unrounded.
void value_slider_set_from_pointer(ValueSlider& slider, float pointer_x);

} // namespace vexilo
