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

AppSettings with_changes_since_start(const AppSettings& file, const AppSettings& start_form, const AppSettings& form)
{
    AppSettings values = file;
#define VEXILO_TAKE_CHANGE(member, ...)                                                                                \
    if (form.member != start_form.member)                                                                              \
        values.member = form.member;
    VEXILO_SETTINGS(VEXILO_TAKE_CHANGE)
#undef VEXILO_TAKE_CHANGE
    if (form.overlay_auto_height_enabled)
        values.overlay_panel_height = file.overlay_panel_height;
    return values;
}

void take_reread_settings(const HandlerEnv& env, const SettingsWindow& window)
{
    if (!env.system.reread_settings || !env.context.start_form)
        return;
    const std::optional<AppSettings> file = env.system.reread_settings();
    if (!file)
        return;
    const AppSettings values =
        with_changes_since_start(file->normalized(), *env.context.start_form, read_settings_form(window));
    const SharedSettings& cells = env.cells();
    const bool was_enabled = cells.overlay_enabled->load();
    cells.store(values);
    env.note_layout_write();
    push_settings_into_settings_window(window, values);
    if (const std::optional<OverlayWindow> overlay = env.overlay()) {
        push_appearance_into_overlay(*overlay, values);
        // As the switch does when it turns the overlay off.
        if (was_enabled && !values.overlay_enabled)
            show_overlay_disabled(env);
    }
}

} // namespace vexilo
