#pragma once
// The colour themes: sixteen named palettes of fourteen colours, each with its default panel opacity, and
// the colours a theme gives the overlay panel.
//
// Theme indices run from 0 to 16; 11 is no theme and stands for 10. Every lookup normalises its index
// first, so any i32 is accepted. Pure lookups into constant tables; any thread. Writing the colours into a
// window is the caller's job, on the UI thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/appearance/rgba_color.h"

namespace vexilo {

// The fourteen palette colours, the one list of them: X(name) for each, in the order in which a theme is
// written into a window's palette. ThemePalette's fields, the window Palette's properties and setters
// (ui/palette.h) and every walk over a palette are made from it.
#define VEXILO_PALETTE_COLORS(X)                                                                                       \
    X(background)                                                                                                      \
    X(panel_background)                                                                                                \
    X(surface)                                                                                                         \
    X(surface_raised)                                                                                                  \
    X(accent_muted)                                                                                                    \
    X(border)                                                                                                          \
    X(text)                                                                                                            \
    X(text_muted)                                                                                                      \
    X(title)                                                                                                           \
    X(accent)                                                                                                          \
    X(heading)                                                                                                         \
    X(danger)                                                                                                          \
    X(debug_background)                                                                                                \
    X(debug_text)

#define VEXILO_COUNT_PALETTE_COLOR(name) +1
inline constexpr std::size_t palette_color_count = 0 VEXILO_PALETTE_COLORS(VEXILO_COUNT_PALETTE_COLOR);
#undef VEXILO_COUNT_PALETTE_COLOR

// The fourteen colours of one theme, one field per name of VEXILO_PALETTE_COLORS, in its order. All are
// fully opaque.
struct ThemePalette {
#define VEXILO_THEME_PALETTE_FIELD(name) RgbaColor name;
    VEXILO_PALETTE_COLORS(VEXILO_THEME_PALETTE_FIELD)
#undef VEXILO_THEME_PALETTE_FIELD

    bool operator==(const ThemePalette&) const = default;
};

// The fourteen colours in field order.
constexpr std::array<RgbaColor, palette_color_count> palette_colors(const ThemePalette& palette)
{
#define VEXILO_THEME_PALETTE_COLOR(name) palette.name,
    return { VEXILO_PALETTE_COLORS(VEXILO_THEME_PALETTE_COLOR) };
#undef VEXILO_THEME_PALETTE_COLOR
}

// Clamped to 0..16, then 11 becomes 10.
std::int32_t normalize_theme_index(std::int32_t index);

// The theme's name as the settings window shows it (a static text).
std::string_view theme_name(std::int32_t index);

// The panel opacity that picking the theme sets.
float theme_panel_opacity(std::int32_t index);

ThemePalette theme_palette(std::int32_t index);

// How the theme's card in the settings window previews it, in the theme's own colours whatever theme is
// shown: the swatch (also the selected card's border), the card's fill, the border under the pointer and
// the name. The name is the palette's text colour; the other three are the card's own.
struct ThemeCardColors {
    RgbaColor swatch;
    RgbaColor background;
    RgbaColor hover_border;
    RgbaColor text;

    bool operator==(const ThemeCardColors&) const = default;
};

ThemeCardColors theme_card_colors(std::int32_t index);

// The overlay's status colour after any theme change (#22c55e): the status bar goes back to green.
RgbaColor default_status_color();

// The colours that applying a theme writes into the overlay window's own properties, in the order they
// are written. The panel background carries the panel opacity as its alpha.
struct OverlayThemeColors {
    RgbaColor panel_background;
    RgbaColor border_color;
    RgbaColor status_color;
    RgbaColor text_color;
    RgbaColor debug_background;
    RgbaColor debug_text_color;

    bool operator==(const OverlayThemeColors&) const = default;
};

// The overlay colours of a theme at the overlay's current panel opacity.
OverlayThemeColors overlay_theme_colors(std::int32_t theme_index, float panel_opacity);

} // namespace vexilo
