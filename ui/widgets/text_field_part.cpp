#include "ui/widgets/text_field_part.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::set_geometry;

void TextFieldPart::set_up_field(const WidgetGlobals& globals, Lines lines)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    const bool one_line = lines == Lines::one;
    const float inset_y = one_line ? 0 : 8;
    const auto vertical = one_line ? toolkit::TextVerticalAlignment::center : toolkit::TextVerticalAlignment::top;
    auto inner_width = [this] { return width.get() - 20; };
    auto inner_height = [this, inset_y] { return height.get() - 2 * inset_y; };
    auto border_width = [this] { return text_input.has_focus.get() ? 2.0f : 1.0f; };

    set_geometry(box, x, y, width, height);
    box.border_radius.set(5);
    assign(box.background, [palette] { return palette->surface.get(); });
    assign(box.border_width, border_width);
    assign(box.border_color, [this, palette] {
        return text_input.has_focus.get() ? palette->accent.get() : palette->accent_muted.get();
    });

    set_geometry(content_clip, 0, 0, width, height);
    content_clip.border_radius.set(5);
    assign(content_clip.border_width, border_width);

    set_geometry(text_input, 10, inset_y, inner_width, inner_height);
    if (!one_line) {
        text_input.single_line.set(false);
        text_input.wrap.set(toolkit::TextWrap::word_wrap);
    }
    alias(text_input.font_size, font_size);
    assign(text_input.color, [palette] { return palette->text.get(); });
    assign(text_input.selection_background_color, [palette] { return palette->accent.get(); });
    assign(text_input.selection_foreground_color, [palette] { return palette->background.get(); });
    text_input.vertical_alignment.set(vertical);
    text_input.edited.set_handler([this](std::string edited_text) { edited.call(std::move(edited_text)); });

    assign(text_is_empty, [this] { return text.get().empty(); });
    toolkit::show_while(placeholder_visibility, text_is_empty);

    set_geometry(placeholder_text, 10, inset_y, inner_width, inner_height);
    alias(placeholder_text.text, placeholder);
    alias(placeholder_text.font_size, font_size);
    assign(placeholder_text.color, [palette] { return palette->text_muted.get(); });
    placeholder_text.vertical_alignment.set(vertical);
}

} // namespace vexilo
