#include "ui/widgets/labeled_field.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration LabeledField::declaration()
{
    return item<&LabeledField::box>({ item<&LabeledField::content_clip>(
        { item<&LabeledField::text_input>().exposed(),
          item<&LabeledField::placeholder_switch>({ item<&LabeledField::placeholder_text>().exposed() }) }) });
}

void LabeledField::init(const WidgetGlobals& globals, toolkit::WidgetPlace)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    auto inner_width = [this] { return width.get() - 20; };
    auto border_width = [this] { return text_input.has_focus.get() ? 2.0f : 1.0f; };

    set_geometry(box, x, y, width, height);
    box.border_radius.set(5);
    assign(box.background, [palette] { return palette->surface.get(); });
    assign(box.border_width, border_width);
    assign(box.border_color, [this, palette] {
        return text_input.has_focus.get() ? palette->accent.get() : palette->accent_muted.get();
    });

    // The clip keeps the text inside the box's rounded inner edge.
    set_geometry(content_clip, 0, 0, width, height);
    content_clip.clip.set(true);
    content_clip.border_radius.set(5);
    assign(content_clip.border_width, border_width);

    set_geometry(text_input, 10, 0, inner_width, height);
    text_input.single_line.set(true);
    text_input.enabled.set(true);
    text_input.read_only.set(false);
    alias(text_input.input_type, input_type);
    alias(text_input.font_size, font_size);
    assign(text_input.color, [palette] { return palette->text.get(); });
    assign(text_input.selection_background_color, [palette] { return palette->accent.get(); });
    assign(text_input.selection_foreground_color, [palette] { return palette->background.get(); });
    text_input.vertical_alignment.set(toolkit::TextVerticalAlignment::center);
    text_input.edited.set_handler([this](std::string edited_text) { edited.call(std::move(edited_text)); });
    text_input.accepted.set_handler([this](std::string accepted_text) { accepted.call(std::move(accepted_text)); });

    assign(text_is_empty, [this] { return text.get().empty(); });
    set_geometry(placeholder_switch, 0, 0, 0, 0);
    toolkit::show_while(placeholder_switch, text_is_empty);

    set_geometry(placeholder_text, 10, 0, inner_width, height);
    alias(placeholder_text.text, placeholder);
    alias(placeholder_text.font_size, font_size);
    assign(placeholder_text.color, [palette] { return palette->text_muted.get(); });
    placeholder_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    placeholder_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);
}

} // namespace vexilo
