#pragma once
// LabeledField: the settings window's single-line text field (it draws no caption of its own). A bordered
// rounded box, a clip to its rounded inner area, a one-line text input inset 10 pixels from the sides and
// a muted placeholder shown only while the text is empty. While the input has the keyboard focus the
// border is 2 pixels in the accent colour, else 1 pixel in the muted accent; the clip's inset follows.
//
// `text` is the inner input's own text: reading or writing it reads or writes the input. A write from
// outside raises no callback; every edit by the user raises `edited`, Enter raises `accepted`, both with
// the whole text. What the user puts in, typed or pasted, never holds a line break or another control
// character (a paste keeps its first line). With `input_type` password the text is drawn as bullets,
// reports no accessible value and cannot be copied or cut; the callbacks still carry the real text.
// Accessibility: the input reports the role text input, enabled "true", read-only "false" and its text
// as the value (none for a password); the placeholder reports the role text with `placeholder` as its
// label; no other item reports anything, and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct LabeledField {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<float> font_size { 12 };
    toolkit::Property<toolkit::InputType> input_type;
    toolkit::Property<std::string> placeholder;
    toolkit::Callback<void(std::string)> accepted;
    toolkit::Callback<void(std::string)> edited;

    // Items in tree order.
    toolkit::BorderRectangle box;     // 0: (x, y, width, height)
    toolkit::Clip content_clip;       // 1: (0, 0, width, height)
    toolkit::TextInput text_input;    // 2: (10, 0, width - 20, height), child of 1
    toolkit::Clip placeholder_switch; // 3: (0, 0, 0, 0), child of 1
    toolkit::Text placeholder_text;   // 4: (10, 0, width - 20, height), child of 3

    // The field's content: the text input's own text (declared after the input, which must exist first).
    toolkit::Property<std::string>& text = text_input.text;
    // Internal: shows the placeholder.
    toolkit::Property<bool> text_is_empty;

    static toolkit::TreeDeclaration declaration();
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
