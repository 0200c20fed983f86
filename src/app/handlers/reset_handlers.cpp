/*
 * Puts the defaults of one section of settings back. Each reset takes a normalized default record,
 * stores the values that have cells, fills the settings window and then saves from it, so the
 * setters must run before the save. Each save also names the section's settings as changed by the
 * user, so that a settings file edited meanwhile and read again before the save does not bring its
 * own values back over the defaults. If the settings window is gone the cells are still reset, but
 * nothing is saved.
 */
#include "src/app/handlers/reset_handlers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "src/appearance/panel_fonts.h"
#include "src/translator/languages/target_languages.h"
#include "src/appearance/themes.h"
#include "src/app/handlers/boolean_handlers.h"
#include "src/app/handlers/value_handlers.h"
#include "src/base/saturating.h"
#include "src/overlay/panel_size.h"
#include "ui/theme_application.h"

namespace vexilo {
namespace {

// What each Reset puts back: those settings count as the user's changes even where they had their
// defaults already.
SettingSet behaviour_settings()
{
    // These four have their own lines in reset_behaviour_settings. The loop below adds the rest
    // from the table that the reset itself walks, so a new row is both reset and marked as
    // changed.
    SettingSet settings { SettingId::overlay_enabled, SettingId::hover_trigger_delay, SettingId::overlay_line_limit,
                          SettingId::overlay_unlimited_lines_enabled };
    for (const StoredSwitch& row : stored_switches)
        settings.add(row.id);
    return settings;
}

// Has to name every setting that reset_translation_settings puts into the window; one left out
// could be overwritten by the value of a file read again.
const SettingSet translation_settings { SettingId::target_language_index, SettingId::translation_provider_index,
                                        SettingId::ai_base_url, SettingId::ai_api_key };

// Kept in step by hand with the setters in reset_appearance_settings: a setting added there
// belongs here too.
const SettingSet appearance_settings {
    SettingId::overlay_stroke_enabled,
    SettingId::overlay_width,
    SettingId::overlay_auto_height_enabled,
    SettingId::overlay_panel_height,
    SettingId::accent_bar_height,
    SettingId::translated_font_size,
    SettingId::theme_index,
    SettingId::panel_opacity,
    SettingId::panel_radius,
    SettingId::overlay_font_index,
};

} // namespace

void reset_behaviour_settings(const HandlerEnv& env)
{
    const AppSettings d = AppSettings::defaults().normalized();
    const SharedSettings& cells = env.cells();
    const std::int32_t line_limit = d.overlay_line_limit;

    cells.overlay_enabled->store(d.overlay_enabled);
    // Each row holds member pointers to the cell and to the record's field, and below to the
    // window's setter, so one loop serves all the switches.
    for (const StoredSwitch& row : stored_switches)
        (cells.*row.cell)->store(d.*row.setting);
    // The cell takes the delay converted to milliseconds, while the window further down gets the
    // setting's own value.
    cells.hover_trigger_delay_ms->store(hover_delay_milliseconds(d.hover_trigger_delay));
    cells.overlay_line_limit->store(static_cast<std::uint32_t>(line_limit));
    cells.overlay_unlimited_lines_enabled->store(d.overlay_unlimited_lines_enabled);
    env.note_layout_write();

    if (const std::optional<SettingsWindow> settings = env.settings()) {
        settings->set_enable_overlay(d.overlay_enabled);
        for (const StoredSwitch& row : stored_switches)
            ((*settings).*row.set_shown)(d.*row.setting);
        settings->set_trigger_delay(d.hover_trigger_delay);
        settings->set_max_overlay_lines(line_limit);
        settings->set_unlimited_lines(d.overlay_unlimited_lines_enabled);
        // Passes the whole set, so that switches already at their default are marked as well.
        env.save(*settings, behaviour_settings());
    }
    // The panel's height is left for the next view.
    if (const std::optional<OverlayWindow> overlay = env.overlay())
        overlay->set_debug_visible(d.debug_overlay_enabled);
}

void reset_translation_settings(const HandlerEnv& env)
{
    const AppSettings d = AppSettings::defaults().normalized();
    const std::int32_t language = d.target_language_index;
    const std::int32_t provider = d.translation_provider_index;
    // Only the language and the engine go into cells here. The AI address and key are put into the
    // window alone, and reach the file through the save.
    env.cells().target_language_index->store(static_cast<std::uint32_t>(language));
    env.cells().translation_provider_index->store(static_cast<std::uint32_t>(provider));

    const std::optional<SettingsWindow> settings = env.settings();
    if (!settings)
        return;
    show_target_language(*settings, language);
    settings->set_selected_engine(provider);
    settings->set_ai_base_url_text(d.ai_base_url);
    settings->set_ai_api_key_text(d.ai_api_key);
    env.save(*settings, translation_settings);
}

// The default height is applied as it stands: update_overlay_size is not called, even if the
// defaults turn the automatic height on.
void reset_appearance_settings(const HandlerEnv& env)
{
    const AppSettings d = AppSettings::defaults().normalized();
    const std::int32_t theme = d.theme_index;
    const float opacity = d.panel_opacity;
    const float radius = d.panel_radius;
    const float width = d.overlay_width;
    const float height = d.overlay_panel_height;
    const float font_size = d.translated_font_size;
    const float accent = d.accent_bar_height;
    const std::int32_t font = d.overlay_font_index;

    const SharedSettings& cells = env.cells();
    // The cells hold whole numbers, so the float is rounded and kept within the unsigned range;
    // the windows get the float itself.
    cells.overlay_width->store(saturating_round_u32(width));
    cells.overlay_auto_height_enabled->store(d.overlay_auto_height_enabled);
    cells.overlay_panel_height->store(saturating_round_u32(height));
    (void)cells.translated_font_size->store(font_size);
    env.note_layout_write();

    if (const std::optional<SettingsWindow> settings = env.settings()) {
        settings->set_overlay_stroke(d.overlay_stroke_enabled);
        settings->set_panel_width(width);
        settings->set_auto_panel_height(d.overlay_auto_height_enabled);
        settings->set_panel_height(height);
        settings->set_status_bar_thickness(accent);
        settings->set_translated_text_size(font_size);
        settings->set_selected_theme(theme);
        // The window keeps the name apart from the index, so both are set or the label would show
        // the old theme. The font below is handled the same way.
        settings->set_selected_theme_name(std::string(theme_name(theme)));
        settings->set_panel_opacity_level(opacity);
        settings->set_panel_round(radius);
        settings->set_selected_font(font);
        settings->set_selected_font_name(std::string(overlay_font_label(font)));
        apply_theme_to_settings_window(*settings, theme);
        env.save(*settings, appearance_settings);
    }

    // Looked up apart from the settings window, so the overlay takes the defaults even when that
    // window is gone.
    const std::optional<OverlayWindow> overlay = env.overlay();
    if (!overlay)
        return;
    overlay->set_stroke_enabled(d.overlay_stroke_enabled);
    overlay->set_panel_width(width);
    overlay->set_panel_opacity(opacity);
    overlay->set_panel_radius(radius);
    overlay->set_status_bar_height(accent);
    overlay->set_font_size(font_size);
    overlay->set_font_family(std::string(overlay_font_family(font)));
    // Must follow set_panel_opacity, because the theme reads the opacity for the alpha of the
    // panel's background.
    apply_theme_to_overlay(*overlay, theme);
    if (overlay->get_panel_visible() && !overlay->get_dot_visible()) {
        // The debug strip is added only to the overlay's height; the cell and the slider keep the
        // height without it.
        const std::int32_t total = panel_total_height(saturating_whole_to_i32(height), overlay->get_debug_visible());
        overlay->set_panel_height(static_cast<float>(total));
        if (env.system.resize_window_to_panel)
            env.system.resize_window_to_panel(*overlay);
    }
    // Done for the dot as well, unlike the resize, and after it, so that the final size is the one
    // fitted.
    if (env.system.fit_window)
        env.system.fit_window(*overlay);
}

} // namespace vexilo
