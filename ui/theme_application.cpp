#include "ui/theme_application.h"

#include "ui/overlay_window.h"
#include "ui/palette.h"

namespace vexilo {

toolkit::Color to_toolkit_color(RgbaColor color)
{
    return toolkit::Color::from_argb(color.alpha, color.red, color.green, color.blue);
}

void apply_palette(Palette& palette, const ThemePalette& theme)
{
    palette.set_background(to_toolkit_color(theme.background));
    palette.set_panel_background(to_toolkit_color(theme.panel_background));
    palette.set_surface(to_toolkit_color(theme.surface));
    palette.set_surface_raised(to_toolkit_color(theme.surface_raised));
    palette.set_accent_muted(to_toolkit_color(theme.accent_muted));
    palette.set_border(to_toolkit_color(theme.border));
    palette.set_text(to_toolkit_color(theme.text));
    palette.set_text_muted(to_toolkit_color(theme.text_muted));
    palette.set_title(to_toolkit_color(theme.title));
    palette.set_accent(to_toolkit_color(theme.accent));
    palette.set_heading(to_toolkit_color(theme.heading));
    palette.set_danger(to_toolkit_color(theme.danger));
    palette.set_debug_background(to_toolkit_color(theme.debug_background));
    palette.set_debug_text(to_toolkit_color(theme.debug_text));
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

} // namespace vexilo
