#pragma once
// TextFieldPart: what the settings window's two text fields are built of (TestInput, many lines;
// LabeledField, one line). A widget type derives from it, declares its items with
// text_field_declaration and calls set_up_field in its init.
//
// Items in tree order: a bordered rounded box filled with the surface colour; a clip to its rounded inner
// area; in the clip the text input, inset 10 px from the sides, and a zero-sized switch whose muted
// placeholder, in the input's place, shows only while the text is empty. While the input has the keyboard
// focus the border is 2 px in the accent colour, else 1 px in the muted accent; the clip's inset follows,
// so the text never draws over the border. One line is vertically centred; many lines wrap at word
// boundaries from 8 px below the top (Return starts a new line), with the placeholder where the first line
// begins.
//
// `text` is the input's own text: reading it gives what the user typed, writing it replaces the content
// and raises nothing. Every edit by the user raises `edited` with the whole new text. Accessibility: the
// input reports its kind's role text input, enabled "true", read-only "false" and its text as the value;
// the placeholder reports the role text with `placeholder` as its label; no other part reports anything,
// and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct TextFieldPart {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<float> font_size;
    toolkit::Property<std::string> placeholder;
    toolkit::Callback<void(std::string)> edited;

    toolkit::BorderRectangle box;
    toolkit::Clip content_clip;
    toolkit::TextInput text_input;
    toolkit::Clip placeholder_visibility;
    toolkit::Text placeholder_text;

    // The field's content: the text input's own text (the input is declared above, so it exists first).
    toolkit::Property<std::string>& text = text_input.text;
    // Whether `text` is empty (a binding), which shows the placeholder.
    toolkit::Property<bool> text_is_empty;

protected:
    enum class Lines { one, many };

    explicit TextFieldPart(float default_font_size) : font_size(default_font_size) {}
    void set_up_field(const WidgetGlobals& globals, Lines lines);
};

// The declaration of a widget type W built on the text field part.
template <typename W>
toolkit::TreeDeclaration text_field_declaration()
{
    using toolkit::item;
    return item<W, &W::box>({ item<W, &W::content_clip>({
        item<W, &W::text_input>().exposed(),
        item<W, &W::placeholder_visibility>({ item<W, &W::placeholder_text>().exposed() }),
    }) });
}

} // namespace vexilo
