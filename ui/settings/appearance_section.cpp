// The right section, "Appearance": its frame and title, and the top of its scroll content (the box that
// holds the scroll area is in scroll_areas.cpp): the "Theme" row and the sixteen theme cards, each drawn in
// its own theme's colours whatever theme the window shows.

#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

using toolkit::Color;

constexpr float section_width = 301.33333f;
constexpr float inner_width = 269.33333f; // the section less 16 on each side
constexpr float column = 245.33333f;      // the scroll content's width
constexpr float card_width = 118.666667f;
constexpr float card_height = 30;
constexpr float right_card = 126.666667f;

constexpr Node content = node<&Inner::appearance_scroll_content>;

// The scroll content's rows stack from the top (layout_table.h): the cards in two columns, their rows 8 apart;
// the column goes on with the sliders of appearance_value_rows().
constexpr Row rows[] = {
    { node<&Inner::appearance_section_visibility>, root },
    { node<&Inner::appearance_section>, node<&Inner::appearance_section_visibility>, 654.66667f, 134, section_width,
      432 },
    { node<&Inner::appearance_section_frame>, node<&Inner::appearance_section>, 0, 0, section_width, 432 },
    { node<&Inner::appearance_title>, node<&Inner::appearance_section_frame>, 16, 14, inner_width, 24 },

    { node<&Inner::theme_caption>, content, 0, below(0), 181.33333f, 22 },
    { node<&Inner::theme_value>, content, 153.33333f, beside(), 92, 22 },
    { node<&Inner::default_themes_heading>, content, 0, below(10), column, 18 },
    { node<&Inner::default_light_theme_card>, content, 0, below(6), card_width, card_height, "Default Light" },
    { node<&Inner::default_dark_theme_card>, content, right_card, beside(), card_width, card_height, "Default Dark" },
    { node<&Inner::more_themes_heading>, content, 0, below(14), column, 18 },
    { node<&Inner::glass_light_theme_card>, content, 0, below(8), card_width, card_height, "Glass Light" },
    { node<&Inner::cream_light_theme_card>, content, right_card, beside(), card_width, card_height, "Cream Light" },
    { node<&Inner::rose_light_theme_card>, content, 0, below(8), card_width, card_height, "Rose Light" },
    { node<&Inner::pink_light_theme_card>, content, right_card, beside(), card_width, card_height, "Pink Light" },
    { node<&Inner::mint_theme_card>, content, 0, below(8), card_width, card_height, "Mint" },
    { node<&Inner::cream_theme_card>, content, right_card, beside(), card_width, card_height, "Cream" },
    { node<&Inner::dracula_theme_card>, content, 0, below(8), card_width, card_height, "Dracula" },
    { node<&Inner::nord_theme_card>, content, right_card, beside(), card_width, card_height, "Nord" },
    { node<&Inner::solarized_theme_card>, content, 0, below(8), card_width, card_height, "Solarized" },
    { node<&Inner::midnight_theme_card>, content, right_card, beside(), card_width, card_height, "Midnight" },
    { node<&Inner::glass_theme_card>, content, 0, below(8), card_width, card_height, "Glass" },
    { node<&Inner::pink_theme_card>, content, right_card, beside(), card_width, card_height, "Pink" },
    { node<&Inner::ocean_theme_card>, content, 0, below(8), card_width, card_height, "Ocean" },
    { node<&Inner::graphite_theme_card>, content, right_card, beside(), card_width, card_height, "Graphite" },
};

// Each card's own colours.
struct CardColours {
    toolkit::NamedMember<Inner, ThemeCard> card;
    Color swatch, background, hover_border, text;
};

constexpr CardColours card_colours[] = {
    { toolkit::named<&Inner::default_light_theme_card>, Color::from_rgb(0x2596be), Color::from_rgb(0xf0fbff),
      Color::from_rgb(0x7bc7df), Color::from_rgb(0x0f3440) },
    { toolkit::named<&Inner::default_dark_theme_card>, Color::from_rgb(0x2596be), Color::from_rgb(0x071a22),
      Color::from_rgb(0x2ea8d2), Color::from_rgb(0xe7f8fc) },
    { toolkit::named<&Inner::glass_light_theme_card>, Color::from_rgb(0x7c3aed), Color::from_rgb(0xffffff),
      Color::from_rgb(0x64748b), Color::from_rgb(0x0f172a) },
    { toolkit::named<&Inner::cream_light_theme_card>, Color::from_rgb(0x0e7490), Color::from_rgb(0xfffbeb),
      Color::from_rgb(0xd97706), Color::from_rgb(0x44403c) },
    { toolkit::named<&Inner::rose_light_theme_card>, Color::from_rgb(0xe11d48), Color::from_rgb(0xfff1f2),
      Color::from_rgb(0xfb7185), Color::from_rgb(0x4c0519) },
    { toolkit::named<&Inner::pink_light_theme_card>, Color::from_rgb(0xdb2777), Color::from_rgb(0xfdf2f8),
      Color::from_rgb(0xf9a8d4), Color::from_rgb(0x500724) },
    { toolkit::named<&Inner::mint_theme_card>, Color::from_rgb(0x10b981), Color::from_rgb(0xecfdf5),
      Color::from_rgb(0x6ee7b7), Color::from_rgb(0x064e3b) },
    { toolkit::named<&Inner::cream_theme_card>, Color::from_rgb(0xb45309), Color::from_rgb(0xfffaf0),
      Color::from_rgb(0xa78b5e), Color::from_rgb(0x3d2d1f) },
    { toolkit::named<&Inner::dracula_theme_card>, Color::from_rgb(0xbd93f9), Color::from_rgb(0x282a36),
      Color::from_rgb(0x6272a4), Color::from_rgb(0xf8f8f2) },
    { toolkit::named<&Inner::nord_theme_card>, Color::from_rgb(0x88c0d0), Color::from_rgb(0x2e3440),
      Color::from_rgb(0x81a1c1), Color::from_rgb(0xeceff4) },
    { toolkit::named<&Inner::solarized_theme_card>, Color::from_rgb(0x2aa198), Color::from_rgb(0x002b36),
      Color::from_rgb(0x839496), Color::from_rgb(0xfdf6e3) },
    { toolkit::named<&Inner::midnight_theme_card>, Color::from_rgb(0x60a5fa), Color::from_rgb(0x111827),
      Color::from_rgb(0x4b5563), Color::from_rgb(0xf3f4f6) },
    { toolkit::named<&Inner::glass_theme_card>, Color::from_rgb(0x22d3ee), Color::from_rgb(0x1a2334),
      Color::from_rgb(0x7dd3fc), Color::from_rgb(0xf0f9ff) },
    { toolkit::named<&Inner::pink_theme_card>, Color::from_rgb(0xf472b6), Color::from_rgb(0x2a1020),
      Color::from_rgb(0xbe185d), Color::from_rgb(0xfff1f7) },
    { toolkit::named<&Inner::ocean_theme_card>, Color::from_rgb(0x38bdf8), Color::from_rgb(0x082f49),
      Color::from_rgb(0x0ea5e9), Color::from_rgb(0xecfeff) },
    { toolkit::named<&Inner::graphite_theme_card>, Color::from_rgb(0xa1a1aa), Color::from_rgb(0x18181b),
      Color::from_rgb(0x52525b), Color::from_rgb(0xfafafa) },
};

} // namespace

std::span<const Row> appearance_section_rows() { return rows; }

void set_up_appearance_section(Inner& window)
{
    for (const CardColours& row : card_colours) {
        ThemeCard& card = row.card.of(window);
        card.swatch_color.set(row.swatch);
        card.card_background.set(row.background);
        card.hover_border_color.set(row.hover_border);
        card.text_color.set(row.text);
    }
}

} // namespace vexilo::settings
