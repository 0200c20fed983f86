#include "ui/theme_application.h"

#include "ui/overlay_window.h"
#include "ui/palette.h"
#include "ui/settings_window.h"

namespace vexilo {

toolkit::Color to_toolkit_color(RgbaColor color)
{
    return toolkit::Color::from_argb(color.alpha, color.red, color.green, color.blue);
}

void apply_palette(Palette& palette, const ThemePalette& theme)
{
#define VEXILO_WRITE_PALETTE_COLOR(name) palette.set_##name(to_toolkit_color(theme.name));
    VEXILO_PALETTE_COLORS(VEXILO_WRITE_PALETTE_COLOR)
#undef VEXILO_WRITE_PALETTE_COLOR
}

void apply_theme_to_overlay(const OverlayWindow& overlay, std::int32_t theme_index)
{
    apply_palette(overlay_window_global_palette(overlay), theme_palette(theme_index));
    const OverlayThemeColors colors = overlay_theme_colors(theme_index, overlay.get_panel_opacity());
    overlay.set_panel_background(to_toolkit_color(colors.panel_background));
    overlay.set_border_color(to_toolkit_color(colors.border_color));
    overlay.set_status_color(to_toolkit_color(colors.status_color));
    overlay.set_text_color(to_toolkit_color(colors.text_color));
    overlay.set_debug_background(to_toolkit_color(colors.debug_background));
    overlay.set_debug_text_color(to_toolkit_color(colors.debug_text_color));
}

void apply_theme_to_settings_window(const SettingsWindow& window, std::int32_t theme_index)
{
    apply_palette(settings_window_global_palette(window), theme_palette(theme_index));
}

} // namespace vexilo
