#include "ui/widgets/help_step_card.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::set_geometry;

namespace {
constexpr float card_radius = 9;
constexpr float badge_alpha = 0.16f;
} // namespace

void HelpStepCard::init(const WidgetGlobals& globals, toolkit::WidgetPlace)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    assign(accent, [palette] { return palette->accent.get(); });

    set_geometry(card, x, y, width, height);
    card.border_radius.set(card_radius);
    card.border_width.set(1);
    assign(card.background, [palette] { return palette->surface.get(); });
    assign(card.border_color, [palette] { return palette->border.get(); });

    // The strip's left corners follow the card's; its right edge is straight.
    set_geometry(strip, 0, 0, 4, height);
    alias(strip.background, accent);
    strip.border_top_left_radius.set(card_radius);
    strip.border_bottom_left_radius.set(card_radius);

    set_geometry(badge, 18, 16, 28, 28);
    badge.border_radius.set(6);
    assign(badge.background, [this] { return accent.get().with_alpha(badge_alpha); });

    set_geometry(
        title_text, 56, 16, [this] { return width.get() - 74; }, 28);
    alias(title_text.text, title);
    title_text.font_size.set(15);
    title_text.font_weight.set(750);
    assign(title_text.color, [palette] { return palette->text.get(); });
    title_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    title_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);

    set_geometry(
        body_text, 18, 56, [this] { return width.get() - 36; }, [this] { return height.get() - 70; });
    alias(body_text.text, body);
    body_text.font_size.set(13);
    body_text.font_weight.set(400);
    assign(body_text.color, [palette] { return palette->text_muted.get(); });
    body_text.wrap.set(toolkit::TextWrap::word_wrap);
    body_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    body_text.vertical_alignment.set(toolkit::TextVerticalAlignment::top);

    set_geometry(number_text, 0, 0, 28, 28);
    alias(number_text.text, number);
    number_text.font_size.set(12);
    number_text.font_weight.set(800);
    alias(number_text.color, accent);
    number_text.horizontal_alignment.set(toolkit::TextHorizontalAlignment::center);
    number_text.vertical_alignment.set(toolkit::TextVerticalAlignment::center);
}

} // namespace vexilo
