// The right section, "Appearance": its frame and title, and the top of its scroll content (the box that
// holds the scroll area is in scroll_areas.cpp): the "Theme" row and the sixteen theme cards. Each card
// stands for one theme of the theme table (src/appearance/themes.h), whose name it shows and in whose own
// colours it is drawn, whatever theme the window shows. Which card is selected, and how heavy the "Theme"
// row is, follow from selected_theme alone; a click writes the card's theme there and then tells the
// application, which names, applies and saves the theme.

#include <cstdint>
#include <string>

#include "src/appearance/themes.h"
#include "ui/settings/region_styles.h"
#include "ui/settings/regions.h"
#include "ui/settings/section_metrics.h"
#include "ui/settings/setting_defaults.h"
#include "ui/theme_application.h"

namespace vexilo::settings {

namespace {

using toolkit::Text;
using HAlign = toolkit::TextHorizontalAlignment;
using VAlign = toolkit::TextVerticalAlignment;

constexpr float column = scroll_column;
constexpr float card_width = half_button_width;
constexpr float card_height = 30;
constexpr float right_card = right_half_x;

constexpr Node content = node<&Inner::appearance_scroll_content>;

// The scroll content's rows stack from the top (layout_table.h): the cards in two columns, their rows 8 apart;
// the column goes on with the sliders of appearance_value_rows(). The cards' labels are their themes' names.
constexpr Row rows[] = {
    { node<&Inner::appearance_section_visibility>, root },
    { node<&Inner::appearance_section>, node<&Inner::appearance_section_visibility>, 654.66667f, section_top,
      section_width, section_height },
    { node<&Inner::appearance_section_frame>, node<&Inner::appearance_section>, 0, 0, section_width, section_height },
    { node<&Inner::appearance_title>, node<&Inner::appearance_section_frame>, 16, 14, section_inner_width, 24 },

    { node<&Inner::theme_caption>, content, 0, below(0), caption_width, 22 },
    { node<&Inner::theme_value>, content, 153.33333f, beside(), 92, 22 },
    { node<&Inner::default_themes_heading>, content, 0, below(10), column, 18 },
    { node<&Inner::default_light_theme_card>, content, 0, below(6), card_width, card_height },
    { node<&Inner::default_dark_theme_card>, content, right_card, beside(), card_width, card_height },
    { node<&Inner::more_themes_heading>, content, 0, below(14), column, 18 },
    { node<&Inner::glass_light_theme_card>, content, 0, below(8), card_width, card_height },
    { node<&Inner::cream_light_theme_card>, content, right_card, beside(), card_width, card_height },
    { node<&Inner::rose_light_theme_card>, content, 0, below(8), card_width, card_height },
    { node<&Inner::pink_light_theme_card>, content, right_card, beside(), card_width, card_height },
    { node<&Inner::mint_theme_card>, content, 0, below(8), card_width, card_height },
    { node<&Inner::cream_theme_card>, content, right_card, beside(), card_width, card_height },
    { node<&Inner::dracula_theme_card>, content, 0, below(8), card_width, card_height },
    { node<&Inner::nord_theme_card>, content, right_card, beside(), card_width, card_height },
    { node<&Inner::solarized_theme_card>, content, 0, below(8), card_width, card_height },
    { node<&Inner::midnight_theme_card>, content, right_card, beside(), card_width, card_height },
    { node<&Inner::glass_theme_card>, content, 0, below(8), card_width, card_height },
    { node<&Inner::pink_theme_card>, content, right_card, beside(), card_width, card_height },
    { node<&Inner::ocean_theme_card>, content, 0, below(8), card_width, card_height },
    { node<&Inner::graphite_theme_card>, content, right_card, beside(), card_width, card_height },
};

// The sixteen cards in on-screen order, row by row, left column first, with the theme each stands for.
// Theme 11 has no card: the application never leaves it selected.
struct Card {
    toolkit::NamedMember<Inner, ThemeCard> card;
    std::int32_t theme;
};

constexpr Card cards[] = {
    { toolkit::named<&Inner::default_light_theme_card>, 15 }, { toolkit::named<&Inner::default_dark_theme_card>, 16 },
    { toolkit::named<&Inner::glass_light_theme_card>, 5 },    { toolkit::named<&Inner::cream_light_theme_card>, 7 },
    { toolkit::named<&Inner::rose_light_theme_card>, 9 },     { toolkit::named<&Inner::pink_light_theme_card>, 14 },
    { toolkit::named<&Inner::mint_theme_card>, 12 },          { toolkit::named<&Inner::cream_theme_card>, 6 },
    { toolkit::named<&Inner::dracula_theme_card>, 0 },        { toolkit::named<&Inner::nord_theme_card>, 1 },
    { toolkit::named<&Inner::solarized_theme_card>, 2 },      { toolkit::named<&Inner::midnight_theme_card>, 3 },
    { toolkit::named<&Inner::glass_theme_card>, 4 },          { toolkit::named<&Inner::pink_theme_card>, 8 },
    { toolkit::named<&Inner::ocean_theme_card>, 10 },         { toolkit::named<&Inner::graphite_theme_card>, 13 },
};

// The theme a fresh settings file has.
constexpr std::int32_t default_theme() { return record_defaults.theme_index; }

bool theme_modified(const Inner& window) { return window.selected_theme.get() != default_theme(); }

// theme_value's text is bound to the theme's name (set_up_appearance_section).
constexpr TextStyle texts[] = {
    { &Inner::appearance_title, "Appearance", 15, 700, HAlign::left, VAlign::center },
    { &Inner::theme_caption, "Theme", 14, default_weight, HAlign::left, VAlign::center },
    { &Inner::theme_value, "", 13, default_weight, HAlign::right, VAlign::center },
    { &Inner::default_themes_heading, "Default", 13, 700, HAlign::left, VAlign::center },
    { &Inner::more_themes_heading, "More themes", 13, 700, HAlign::left, VAlign::center },
};

constexpr PaletteBrush colours[] = {
    { brush_of<&Inner::appearance_title, &Text::color>, &Palette::title },
    { brush_of<&Inner::default_themes_heading, &Text::color>, &Palette::heading },
    { brush_of<&Inner::more_themes_heading, &Text::color>, &Palette::heading },
};

// Heavier while a theme other than the default is selected.
constexpr SettingText theme_row[] = {
    { &Inner::theme_caption, caption_weights, theme_modified },
    { &Inner::theme_value, value_weights, theme_modified },
};

void set_up_card(Inner& window, const Card& row)
{
    ThemeCard& card = row.card.of(window);
    const ThemeCardColors look = theme_card_colors(row.theme);
    card.label.set(std::string(theme_name(row.theme)));
    card.swatch_color.set(to_toolkit_color(look.swatch));
    card.card_background.set(to_toolkit_color(look.background));
    card.hover_border_color.set(to_toolkit_color(look.hover_border));
    card.text_color.set(to_toolkit_color(look.text));

    const toolkit::Property<int>& selected = window.selected_theme;
    card.selected.set_binding([&selected, theme = row.theme] { return selected.get() == theme; });
    // The default theme's card is never marked: the first test already fails while it is selected.
    card.modified.set_binding([&selected, theme = row.theme] {
        const int now = selected.get();
        return now != default_theme() && now == theme;
    });
    // Written, and raised, also when the card is already selected: the application applies it again.
    card.clicked.set_handler([&window, theme = row.theme] {
        window.selected_theme.set(theme);
        window.theme_index_changed.call(theme);
    });
}

} // namespace

std::span<const Row> appearance_section_rows() { return rows; }

void set_up_appearance_section(Inner& window)
{
    set_text_styles(window, texts);
    bind_palette_brushes(window, colours);
    bind_setting_texts(window, theme_row);
    window.theme_value.text.set_binding([&name = window.selected_theme_name] { return name.get(); });
    window.appearance_section.background.set(toolkit::Brush(toolkit::Color::from_argb(0)));
    window.appearance_section_frame.clip.set(true);
    for (const Card& card : cards)
        set_up_card(window, card);
}

} // namespace vexilo::settings
