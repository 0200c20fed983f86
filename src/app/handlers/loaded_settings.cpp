#include "src/app/handlers/loaded_settings.h"

#include <optional>
#include <string>

#include "src/app/handlers/value_handlers.h"
#include "src/appearance/panel_fonts.h"
#include "src/appearance/themes.h"
#include "src/translator/languages/target_languages.h"
#include "ui/theme_application.h"

namespace vexilo {

void push_settings_into_settings_window(const SettingsWindow& window, const AppSettings& values)
{
    // Each setting into the property that shows it, then what the window shows beside them.
#define VEXILO_PUSH(member, property, ...) window.set_##property(values.member);
#define VEXILO_SETTING(member, type, initial, file, rule, cell, worker, property, ...)                                 \
    VEXILO_WITH(VEXILO_PUSH, property, member)
    VEXILO_SETTINGS(VEXILO_SETTING)
#undef VEXILO_SETTING
#undef VEXILO_PUSH
    window.set_selected_theme_name(std::string(theme_name(values.theme_index)));
    window.set_selected_font_name(std::string(overlay_font_label(values.overlay_font_index)));
    window.set_language_count(target_language_count());
    show_target_language(window, values.target_language_index);
    apply_theme_to_settings_window(window, values.theme_index);
}

void push_appearance_into_overlay(const OverlayWindow& overlay, const AppSettings& values)
{
    overlay.set_panel_opacity(values.panel_opacity);
    // Reads the opacity just set for the panel background's alpha.
    apply_theme_to_overlay(overlay, values.theme_index);
    overlay.set_panel_radius(values.panel_radius);
    overlay.set_stroke_enabled(values.overlay_stroke_enabled);
    overlay.set_status_bar_height(values.accent_bar_height);
    overlay.set_font_size(values.translated_font_size);
    overlay.set_font_family(std::string(overlay_font_family(values.overlay_font_index)));
}

void take_file_settings(const HandlerEnv& env, const AppSettings& values)
{
    const std::optional<SettingsWindow> window = env.settings();
    if (!window)
        return;
    const SharedSettings& cells = env.cells();
    const bool was_enabled = cells.overlay_enabled->load();
    cells.store(values);
    env.note_layout_write();
    push_settings_into_settings_window(*window, values);
    if (const std::optional<OverlayWindow> overlay = env.overlay()) {
        push_appearance_into_overlay(*overlay, values);
        // As the switch does when it turns the overlay off.
        if (was_enabled && !values.overlay_enabled)
            show_overlay_disabled(env);
    }
    // What the window shows now is the file's, not the user's changes.
    if (env.context.edits)
        env.context.edits->taken_over(*window);
}

} // namespace vexilo
