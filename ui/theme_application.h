#pragma once
// Writing a theme into the windows: a window's Palette gets the theme's fourteen colours; the overlay
// window additionally gets its five own colours (the panel background carrying the panel opacity as its
// alpha) and its status colour goes back to green. UI thread only.

#include <cstdint>

#include "src/appearance/rgba_color.h"
#include "src/appearance/themes.h"
#include "toolkit/core/color.h"

namespace vexilo {

class OverlayWindow;
class Palette;
class SettingsWindow;

toolkit::Color to_toolkit_color(RgbaColor color);

// Writes the fourteen colours through the palette's setters, background first, debug_text last.
void apply_palette(Palette& palette, const ThemePalette& theme);

// Applies theme `theme_index` (normalised) to the overlay at its current panel opacity, which the caller
// sets first: its palette, then panel background, border, status colour (animated back to the default
// green), text, debug strip background and debug text. The five colour writes replace the overlay's
// palette bindings for good.
void apply_theme_to_overlay(const OverlayWindow& overlay, std::int32_t theme_index);

// Writes theme `theme_index` (normalised) into the settings window's Palette.
void apply_theme_to_settings_window(const SettingsWindow& window, std::int32_t theme_index);

} // namespace vexilo
