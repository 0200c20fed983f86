/*
 * Brings the index or the opacity into range, then gives the result to whichever window is alive;
 * a missing one is skipped and the other is still updated.
 */
#include "src/app/handlers/theme_handlers.h"

#include <algorithm>
#include <string>

#include "src/appearance/rgba_color.h"
#include "src/appearance/themes.h"
#include "ui/theme_application.h"

namespace vexilo {

void apply_theme_index(const HandlerEnv& env, std::int32_t index)
{
    const std::int32_t theme = normalize_theme_index(index);
    const float opacity = theme_panel_opacity(theme);
    if (const std::optional<SettingsWindow> settings = env.settings()) {
        settings->set_selected_theme(theme);
        settings->set_selected_theme_name(std::string(theme_name(theme)));
        settings->set_panel_opacity_level(opacity);
        apply_theme_to_settings_window(*settings, theme);
        // The save is handed the window itself, so the theme, its name and its opacity are set
        // before it.
        env.save(*settings);
    }
    if (const std::optional<OverlayWindow> overlay = env.overlay()) {
        // The theme's colours read the opacity, so it goes first.
        overlay->set_panel_opacity(opacity);
        apply_theme_to_overlay(*overlay, theme);
    }
}

void apply_panel_opacity(const HandlerEnv& env, float opacity)
{
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    if (const std::optional<OverlayWindow> overlay = env.overlay()) {
        overlay->set_panel_opacity(clamped);
        const std::optional<SettingsWindow> settings = env.settings();
        // Without a settings window there is no selected theme to read, and the tint comes from
        // the palette of theme 0.
        const std::int32_t theme = settings ? normalize_theme_index(settings->get_selected_theme()) : 0;
        overlay->set_panel_background(
            to_toolkit_color(color_with_alpha(theme_palette(theme).panel_background, clamped)));
    }
    // The clamped opacity went to the overlay only; the settings window is not written here.
    env.save_if_open();
}

} // namespace vexilo
