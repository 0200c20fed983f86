// The how-to-use page: a title, a one-line introduction, a divider and four step cards in a 2 x 2 grid,
// numbered down the columns. Everything on it is constant but its colours, which follow the palette: each
// card takes its accent from a palette colour of its own.

#include <memory>

#include "ui/settings/region_styles.h"
#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

constexpr float page_width = 932;
constexpr float card_width = 459;

constexpr Node page = node<&Inner::how_to_use_page>;

constexpr Row rows[] = {
    { node<&Inner::how_to_use_page_visibility>, root },
    { node<&Inner::how_to_use_page>, node<&Inner::how_to_use_page_visibility>, 24, 48, page_width, 528 },
    { node<&Inner::guide_title>, page, 0, 0, page_width, 30 },
    { node<&Inner::guide_intro>, page, 0, 36, page_width, 24 },
    { node<&Inner::guide_divider>, page, 0, 72, page_width, 1 },
    { node<&Inner::quick_start_step_card>, page, 0, 90, card_width, 174 },
    { node<&Inner::shift_controls_step_card>, page, 0, 278, card_width, 192 },
    { node<&Inner::suggestions_step_card>, page, 473, 90, card_width, 174 },
    { node<&Inner::common_issues_step_card>, page, 473, 278, card_width, 192 },
};

using HAlign = toolkit::TextHorizontalAlignment;
using VAlign = toolkit::TextVerticalAlignment;

// Single lines, neither wrapping.
constexpr TextStyle texts[] = {
    { &Inner::guide_title, "How to use Vexilo", 22, 750, HAlign::left, VAlign::center },
    { &Inner::guide_intro, "A quick guide to translating without leaving the app you are working in.", 13,
      default_weight, HAlign::left, VAlign::center },
};

constexpr PaletteBrush colours[] = {
    { brush_of<&Inner::guide_title, &toolkit::Text::color>, &Palette::text },
    { brush_of<&Inner::guide_intro, &toolkit::Text::color>, &Palette::heading },
    { brush_of<&Inner::guide_divider, &toolkit::FillRectangle::background>, &Palette::border },
};

struct StepCard {
    toolkit::NamedMember<Inner, HelpStepCard> card;
    const char* number;
    const char* title;
    toolkit::Property<toolkit::Color> Palette::*accent;
    const char* body;
};

constexpr StepCard cards[] = {
    { toolkit::named<&Inner::quick_start_step_card>, "01", "Quick start", &Palette::accent,
      "1. Keep the app running in the system tray.\n"
      "2. Type in an editor, click text, select text, or hover over text \u2014 according to the enabled options.\n"
      "3. The overlay appears near the detected text and shows the translation." },
    { toolkit::named<&Inner::shift_controls_step_card>, "02", "Shift controls", &Palette::title,
      "Tap Shift: toggle the current result between the full translation panel and the compact dot.\n"
      "Tap Shift 3 times quickly: enable or disable the entire overlay.\n"
      "Tip: tap and release Shift by itself. Holding it or combining it with another key is treated as normal "
      "typing." },
    { toolkit::named<&Inner::suggestions_step_card>, "03", "Suggestions", &Palette::heading,
      "\u2022 Turn on Select to translate for drag, double-click, or triple-click selections.\n"
      "\u2022 Use Always dot for a quieter workflow, then tap Shift only when you need the full panel.\n"
      "\u2022 Enable Hover to translate and adjust its delay if you mostly read rather than type." },
    { toolkit::named<&Inner::common_issues_step_card>, "04", "Common issues", &Palette::danger,
      "Overlay does not appear \u2014 tap Shift 3 times, then confirm Enable overlay is on in Settings.\n"
      "Wrong text or position \u2014 click/select the target again; try Lock horizontal anchor for moving carets.\n"
      "Selection is not detected \u2014 some apps expose text differently. Try selecting again or enable Click to "
      "translate.\n"
      "AI translation fails \u2014 check the provider, Base URL, API key, and network connection." },
};

} // namespace

std::span<const Row> guide_page_rows() { return rows; }

void set_up_guide_page(Inner& window)
{
    window.how_to_use_page.background.set(toolkit::Brush(toolkit::Color::from_argb(0)));
    set_text_styles(window, texts);
    bind_palette_brushes(window, colours);

    const std::shared_ptr<Palette> palette = window.globals->palette;
    for (const StepCard& row : cards) {
        HelpStepCard& card = row.card.of(window);
        card.accent.set_binding([palette, accent = row.accent] { return ((*palette).*accent).get(); });
        card.number.set(row.number);
        card.title.set(row.title);
        card.body.set(row.body);
    }
}

} // namespace vexilo::settings
