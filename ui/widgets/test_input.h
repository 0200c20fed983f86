#pragma once
// TestInput: the multi-line test field of the settings window. A rounded box filled with the surface colour,
// with a 1 px muted border that turns into a 2 px accent border while the text input has the keyboard
// focus; inside it a clip that follows the border's inner edge, an editable, word-wrapping text inset 10
// px from the sides and 8 from the top and bottom, and a muted placeholder in the same place that shows
// only while the text is empty. Every edit by the user raises `edited` with the whole text; Return starts
// a new line and there is no accept action. `text` is the text input's own text: reading it gives what
// the user typed, writing it replaces the content and raises nothing. Accessibility: the text input
// reports its kind's role, enabled, read-only and value; the placeholder item reports the text role with
// `placeholder` as its label; nothing else reports anything, and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct TestInput {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<float> font_size { 13 };
    toolkit::Property<std::string> placeholder;
    toolkit::Callback<void(std::string)> edited;

    // Items in tree order.
    toolkit::BorderRectangle box;      // 0: (x, y, width, height)
    toolkit::Clip content_clip;        // 1: (0, 0, width, height), child of the box
    toolkit::TextInput text_input;     // 2: (10, 8, width - 20, height - 16), child of the clip
    toolkit::Clip placeholder_wrapper; // 3: (0, 0, 0, 0), child of the clip
    toolkit::Text placeholder_text;    // 4: (10, 8, width - 20, height - 16), child of the wrapper

    // The field's content: the text input's own text.
    toolkit::Property<std::string>& text = text_input.text;
    // Whether `text` is empty (a binding), which shows the placeholder.
    toolkit::Property<bool> text_is_empty;

    static toolkit::TreeDeclaration declaration();
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
