#pragma once
// The colour themes: sixteen named palettes of fourteen colours, each with its default panel opacity, and
// the colours a theme gives the overlay panel.
//
// Theme indices run from 0 to 16; 11 is no theme and stands for 10. Every lookup normalises its index
// first, so any i32 is accepted. Pure lookups into constant tables; any thread. Writing the colours into a
// window is the caller's job, on the UI thread.

#include <cstdint>
#include <string_view>

#include "src/app/appearance/rgba_color.h"

namespace vexilo {

// The fourteen colours of one theme, in the order in which they are written into a window's palette.
// All are fully opaque.
struct ThemePalette {
    RgbaColor background;
    RgbaColor panel_background;
    RgbaColor surface;
    RgbaColor surface_raised;
    RgbaColor accent_muted;
    RgbaColor border;
    RgbaColor text;
    RgbaColor text_muted;
    RgbaColor title;
    RgbaColor accent;
    RgbaColor heading;
    RgbaColor danger;
    RgbaColor debug_background;
    RgbaColor debug_text;

    bool operator==(const ThemePalette&) const = default;
};

// Clamped to 0..16, then 11 becomes 10.
std::int32_t normalize_theme_index(std::int32_t index);

// The theme's name as the settings window shows it (a static text).
std::string_view theme_name(std::int32_t index);

// The panel opacity that picking the theme sets.
float theme_panel_opacity(std::int32_t index);

ThemePalette theme_palette(std::int32_t index);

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
