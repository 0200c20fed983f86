/*
 * Keeps the constant theme table and answers lookups in it. An index is normalised, theme_at turns
 * it into a row, and the theme lookups read their part of that row. A compile-time check ties the
 * row order to the theme indices, so rows cannot be moved or dropped unnoticed.
 * overlay_theme_colors joins a theme's palette with an opacity given by the caller.
 */
#include "src/appearance/themes.h"

#include <algorithm>
#include <array>

namespace vexilo {

namespace {

// One table row, filled by position, so a new field has to go into the same place in each row. The
// index is read only by the compile-time check; lookups go by row position.
struct Theme {
    std::int32_t index;
    std::string_view name;
    // Handed out by theme_panel_opacity only; overlay_theme_colors does not use it, since the
    // current opacity may differ from the theme's default.
    float panel_opacity;
    // Filled in the order of VEXILO_PALETTE_COLORS. All fields have the same type, so reordering
    // that list without the rows would still compile and give colours to the wrong names.
    ThemePalette palette;
    // The settings window's card of the theme: its swatch, fill and hover border (theme_card_colors).
    struct {
        // The fill is chosen per theme and need not be the palette's background: Dracula's card
        // uses its background 0x282a36, but Glass uses its panel_background 0x1a2334.
        RgbaColor swatch, background, hover_border;
    } card;
};

// Colours in ThemePalette's field order, background first, debug_text last, then the card's swatch, fill
// and hover border. There is no theme 11.
constexpr std::array<Theme, 16> themes = { {
    { 0,
      "Dracula",
      0.9f,
      { rgb(0x282a36), rgb(0x0f172a), rgb(0x343746), rgb(0x44475a), rgb(0x6272a4), rgb(0x44475a), rgb(0xf8f8f2),
        rgb(0xcbd5e1), rgb(0x8be9fd), rgb(0x50fa7b), rgb(0xbd93f9), rgb(0xff79c6), rgb(0x0b1220), rgb(0x94a3b8) },
      { rgb(0xbd93f9), rgb(0x282a36), rgb(0x6272a4) } },
    { 1,
      "Nord",
      0.9f,
      { rgb(0x2e3440), rgb(0x242a36), rgb(0x3b4252), rgb(0x434c5e), rgb(0x81a1c1), rgb(0x4c566a), rgb(0xeceff4),
        rgb(0xd8dee9), rgb(0x88c0d0), rgb(0xa3be8c), rgb(0xb48ead), rgb(0xbf616a), rgb(0x1f242e), rgb(0x8fbcbb) },
      { rgb(0x88c0d0), rgb(0x2e3440), rgb(0x81a1c1) } },
    { 2,
      "Solarized",
      0.9f,
      { rgb(0x002b36), rgb(0x073642), rgb(0x586e75), rgb(0x657b83), rgb(0x839496), rgb(0x586e75), rgb(0xfdf6e3),
        rgb(0x93a1a1), rgb(0x2aa198), rgb(0x859900), rgb(0xb58900), rgb(0xd33682), rgb(0x00232c), rgb(0x93a1a1) },
      { rgb(0x2aa198), rgb(0x002b36), rgb(0x839496) } },
    { 3,
      "Midnight",
      0.9f,
      { rgb(0x111827), rgb(0x030712), rgb(0x1f2937), rgb(0x374151), rgb(0x60a5fa), rgb(0x4b5563), rgb(0xf3f4f6),
        rgb(0x9ca3af), rgb(0x7dd3fc), rgb(0x22c55e), rgb(0xa78bfa), rgb(0xf472b6), rgb(0x0f172a), rgb(0x94a3b8) },
      { rgb(0x60a5fa), rgb(0x111827), rgb(0x4b5563) } },
    { 4,
      "Glass",
      0.55f,
      { rgb(0x121826), rgb(0x1a2334), rgb(0x263144), rgb(0x334155), rgb(0x7dd3fc), rgb(0x475569), rgb(0xf0f9ff),
        rgb(0xbae6fd), rgb(0x67e8f9), rgb(0x22d3ee), rgb(0xc4b5fd), rgb(0xfb7185), rgb(0x0f172a), rgb(0xbae6fd) },
      { rgb(0x22d3ee), rgb(0x1a2334), rgb(0x7dd3fc) } },
    { 5,
      "Glass Light",
      0.68f,
      { rgb(0xf8fafc), rgb(0xffffff), rgb(0xf1f5f9), rgb(0xe2e8f0), rgb(0x64748b), rgb(0xcbd5e1), rgb(0x0f172a),
        rgb(0x475569), rgb(0x0e7490), rgb(0x16a34a), rgb(0x7c3aed), rgb(0xdb2777), rgb(0xf1f5f9), rgb(0x334155) },
      { rgb(0x7c3aed), rgb(0xffffff), rgb(0x64748b) } },
    { 6,
      "Cream",
      0.94f,
      { rgb(0xfdf4e5), rgb(0xfffaf0), rgb(0xf7e5cd), rgb(0xefd5b0), rgb(0xa78b5e), rgb(0xdec8a6), rgb(0x3d2d1f),
        rgb(0x765d43), rgb(0x7e552b), rgb(0x65a30d), rgb(0xb45309), rgb(0xbe185d), rgb(0xf7e5cd), rgb(0x5c4631) },
      { rgb(0xb45309), rgb(0xfffaf0), rgb(0xa78b5e) } },
    { 7,
      "Cream Light",
      0.94f,
      { rgb(0xfff7ed), rgb(0xfffbeb), rgb(0xfef3c7), rgb(0xfde68a), rgb(0xd97706), rgb(0xf59e0b), rgb(0x44403c),
        rgb(0x78716c), rgb(0xb45309), rgb(0x84cc16), rgb(0x0e7490), rgb(0xe11d48), rgb(0xfef3c7), rgb(0x57534e) },
      { rgb(0x0e7490), rgb(0xfffbeb), rgb(0xd97706) } },
    { 8,
      "Pink",
      0.9f,
      { rgb(0x2a1020), rgb(0x441230), rgb(0x5b2148), rgb(0x831843), rgb(0xf472b6), rgb(0x9d174d), rgb(0xfff1f7),
        rgb(0xfbcfe8), rgb(0xf9a8d4), rgb(0xf472b6), rgb(0xd8b4fe), rgb(0xfb7185), rgb(0x360d26), rgb(0xfbcfe8) },
      { rgb(0xf472b6), rgb(0x2a1020), rgb(0xbe185d) } },
    { 9,
      "Rose Light",
      0.94f,
      { rgb(0xfff1f2), rgb(0xffe4e6), rgb(0xfecdd3), rgb(0xfb7185), rgb(0xe11d48), rgb(0xfb7185), rgb(0x4c0519),
        rgb(0x881337), rgb(0xbe123c), rgb(0xe11d48), rgb(0x9333ea), rgb(0xdb2777), rgb(0xffe4e6), rgb(0x881337) },
      { rgb(0xe11d48), rgb(0xfff1f2), rgb(0xfb7185) } },
    { 10,
      "Ocean",
      0.9f,
      { rgb(0x082f49), rgb(0x0c4a6e), rgb(0x075985), rgb(0x0369a1), rgb(0x0ea5e9), rgb(0x0284c7), rgb(0xecfeff),
        rgb(0xbae6fd), rgb(0x7dd3fc), rgb(0x38bdf8), rgb(0x2dd4bf), rgb(0xa78bfa), rgb(0x073652), rgb(0xbae6fd) },
      { rgb(0x38bdf8), rgb(0x082f49), rgb(0x0ea5e9) } },
    { 12,
      "Mint",
      0.94f,
      { rgb(0xecfdf5), rgb(0xd1fae5), rgb(0xa7f3d0), rgb(0x6ee7b7), rgb(0x10b981), rgb(0x34d399), rgb(0x064e3b),
        rgb(0x059669), rgb(0x047857), rgb(0x10b981), rgb(0x0891b2), rgb(0xdb2777), rgb(0xd1fae5), rgb(0x065f46) },
      { rgb(0x10b981), rgb(0xecfdf5), rgb(0x6ee7b7) } },
    { 13,
      "Graphite",
      0.9f,
      { rgb(0x18181b), rgb(0x27272a), rgb(0x3f3f46), rgb(0x52525b), rgb(0xa1a1aa), rgb(0x52525b), rgb(0xfafafa),
        rgb(0xd4d4d8), rgb(0xe4e4e7), rgb(0xa1a1aa), rgb(0x86efac), rgb(0xf472b6), rgb(0x27272a), rgb(0xd4d4d8) },
      { rgb(0xa1a1aa), rgb(0x18181b), rgb(0x52525b) } },
    { 14,
      "Pink Light",
      0.94f,
      { rgb(0xfdf2f8), rgb(0xfce7f3), rgb(0xfbcfe8), rgb(0xf9a8d4), rgb(0xdb2777), rgb(0xf9a8d4), rgb(0x500724),
        rgb(0x9d174d), rgb(0xbe185d), rgb(0xdb2777), rgb(0x7c3aed), rgb(0xf43f5e), rgb(0xfce7f3), rgb(0x831843) },
      { rgb(0xdb2777), rgb(0xfdf2f8), rgb(0xf9a8d4) } },
    { 15,
      "Default Light",
      0.94f,
      { rgb(0xf0fbff), rgb(0xe0f5fb), rgb(0xc9ebf6), rgb(0xa8dbeb), rgb(0x2596be), rgb(0x7bc7df), rgb(0x0f3440),
        rgb(0x3a6877), rgb(0x176886), rgb(0x2596be), rgb(0x097795), rgb(0xe11d48), rgb(0xe0f5fb), rgb(0x24505e) },
      { rgb(0x2596be), rgb(0xf0fbff), rgb(0x7bc7df) } },
    { 16,
      "Default Dark",
      0.9f,
      { rgb(0x071a22), rgb(0x0b2a36), rgb(0x103f51), rgb(0x17546c), rgb(0x2ea8d2), rgb(0x2596be), rgb(0xe7f8fc),
        rgb(0xa4d6e5), rgb(0x6fd6ee), rgb(0x2596be), rgb(0x7dd3fc), rgb(0xf472b6), rgb(0x05141b), rgb(0xa4d6e5) },
      { rgb(0x2596be), rgb(0x071a22), rgb(0x2ea8d2) } },
} };

// Constexpr so that the assertion below can run it over the whole table during compilation.
constexpr bool rows_follow_indices()
{
    // Rows 0 to 10 must carry their own number and later rows one more, because of the gap: row 11
    // holds theme 12 and row 15 holds theme 16.
    for (std::size_t row = 0; row < themes.size(); ++row)
        if (themes[row].index != static_cast<std::int32_t>(row < 11 ? row : row + 1))
            return false;
    return true;
}
// Without this a misplaced row would compile and theme_at would return another theme's colours. A
// missing row is caught too, since its place would be filled with index 0.
static_assert(rows_follow_indices(), "one row per theme index, 11 left out");

// The reference points into the constant table and stays valid for the whole run. Index 12 gives
// row 11, index 11 gives row 10, and index 40 becomes 16 and gives row 15.
const Theme& theme_at(std::int32_t index)
{
    // Has to come before the subscript: a raw 17 would become row 16, one past the end, and -1
    // would turn into a huge size_t.
    const std::int32_t normalized = normalize_theme_index(index);
    // The table skips 11, so every theme after it sits one row earlier.
    return themes[static_cast<std::size_t>(normalized < 11 ? normalized : normalized - 1)];
}

} // namespace

std::int32_t normalize_theme_index(std::int32_t index)
{
    // The upper bound is the last theme's index, not the row count. A theme added at the end needs
    // this bound and the array size raised together, or it could not be reached.
    const std::int32_t clamped = std::clamp(index, 0, 16);
    return clamped == 11 ? 10 : clamped;
}

std::string_view theme_name(std::int32_t index) { return theme_at(index).name; }

float theme_panel_opacity(std::int32_t index) { return theme_at(index).panel_opacity; }

ThemePalette theme_palette(std::int32_t index) { return theme_at(index).palette; }

ThemeCardColors theme_card_colors(std::int32_t index)
{
    // Held by reference, so the whole palette is not copied for the one colour taken from it.
    const Theme& theme = theme_at(index);
    return { theme.card.swatch, theme.card.background, theme.card.hover_border, theme.palette.text };
}

RgbaColor default_status_color() { return rgb(0x22c55e); }

// The status colour is the same for all themes, and only the panel background takes the opacity.
// For theme 4 at 0.55 the product is 140.25, so its alpha is 140, while the border and texts keep
// 255.
OverlayThemeColors overlay_theme_colors(std::int32_t theme_index, float panel_opacity)
{
    const ThemePalette palette = theme_palette(theme_index);
    // Designated initialisers must follow the order in which OverlayThemeColors declares its
    // fields, so a reordering there has to be repeated here to compile.
    return {
        .panel_background = color_with_alpha(palette.panel_background, panel_opacity),
        .border_color = palette.border,
        .status_color = default_status_color(),
        .text_color = palette.text,
        .debug_background = palette.debug_background,
        .debug_text_color = palette.debug_text,
    };
}

} // namespace vexilo
