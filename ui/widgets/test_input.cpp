#include "ui/widgets/test_input.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration TestInput::declaration()
{
    return item<&TestInput::box>({ item<&TestInput::content_clip>({
        item<&TestInput::text_input>().exposed(),
        item<&TestInput::placeholder_wrapper>({ item<&TestInput::placeholder_text>().exposed() }),
    }) });
}

void TestInput::init(const WidgetGlobals& globals, toolkit::WidgetPlace)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    auto inner_width = [this] { return width.get() - 20; };
    auto inner_height = [this] { return height.get() - 16; };
    auto border_width = [this] { return text_input.has_focus.get() ? 2.0f : 1.0f; };

    set_geometry(box, x, y, width, height);
    box.border_radius.set(5);
    assign(box.background, [palette] { return palette->surface.get(); });
    assign(box.border_width, border_width);
    assign(box.border_color, [this, palette] {
        return text_input.has_focus.get() ? palette->accent.get() : palette->accent_muted.get();
    });

    // Follows the border's inner edge, so the text never draws over the border.
    set_geometry(content_clip, 0, 0, width, height);
    content_clip.border_radius.set(5);
    assign(content_clip.border_width, border_width);

    set_geometry(text_input, 10, 8, inner_width, inner_height);
    text_input.single_line.set(false);
    text_input.wrap.set(toolkit::TextWrap::word_wrap);
    alias(text_input.font_size, font_size);
    assign(text_input.color, [palette] { return palette->text.get(); });
    assign(text_input.selection_background_color, [palette] { return palette->accent.get(); });
    assign(text_input.selection_foreground_color, [palette] { return palette->background.get(); });
    text_input.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    text_input.vertical_alignment.set(toolkit::TextVerticalAlignment::top);
    text_input.edited.set_handler([this](const std::string&) { edited.call(text_input.text.get()); });

    assign(text_is_empty, [this] { return text.get().empty(); });
    set_geometry(placeholder_wrapper, 0, 0, 0, 0);
    toolkit::show_while(placeholder_wrapper, text_is_empty);

    set_geometry(placeholder_text, 10, 8, inner_width, inner_height);
    alias(placeholder_text.text, placeholder);
    alias(placeholder_text.font_size, font_size);
    assign(placeholder_text.color, [palette] { return palette->text_muted.get(); });
    placeholder_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    placeholder_text.vertical_alignment.set(toolkit::TextVerticalAlignment::top);
}

} // namespace vexilo
