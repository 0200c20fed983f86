/*
 * Turns a changed control into a setting in use: the argument is brought into range, stored in a
 * shared cell or given to the overlay, shown in the settings window where needed, and saved last.
 * A layout write is noted where the publisher has to send the worker a fresh snapshot. Windows are
 * looked up on each call and may be missing; a cell stored before that keeps its new value even
 * when showing and saving are skipped.
 */
#include "src/app/handlers/value_handlers.h"

#include <algorithm>
#include <cmath>

#include "src/appearance/panel_fonts.h"
#include "src/translator/languages/target_languages.h"
#include "src/app/handlers/panel_height.h"
#include "src/base/saturating.h"
#include "src/overlay/placement.h"
#include "src/overlay/status_texts.h"

namespace vexilo {
namespace {

// With the automatic height on, the panel is re-measured for the settings window's width and font size.
void remeasure_if_auto_height(const HandlerEnv& env, const SettingsWindow& settings)
{
    if (!settings.get_auto_panel_height())
        return;
    // The width is rounded to a whole number first, so 419.6 is measured as 420; the text size is
    // passed on as it is.
    if (const std::optional<OverlayWindow> overlay = env.overlay())
        update_overlay_size(env, settings, *overlay, saturating_round_i32(settings.get_panel_width()),
                            settings.get_translated_text_size());
}

} // namespace

void apply_overlay_enabled(const SharedHandlerEnv& env, bool enabled)
{
    // The cell changes at once, while the hiding waits for the posted call. The closure's copy of
    // the shared pointer keeps env alive until then, and a refused post still leaves the switch
    // stored.
    env->cells().overlay_enabled->store(enabled);
    if (!enabled && env->context.post)
        (void)env->context.post([env] { show_overlay_disabled(*env); });
    env->save_if_open();
}

void show_overlay_disabled(const HandlerEnv& env)
{
    // The hide is noted only after a view has been applied; without an overlay or an apply_view
    // function neither happens.
    if (const std::optional<OverlayWindow> overlay = env.overlay(); overlay && env.system.apply_view) {
        env.system.apply_view(*overlay, hidden_view(overlay_disabled_status));
        env.cells().note_switch_off_hide();
    }
}

void apply_hover_trigger_delay(const HandlerEnv& env, float seconds)
{
    env.cells().hover_trigger_delay_ms->store(hover_delay_milliseconds(seconds));
    env.save_if_open();
}

namespace {

// The line settings: shown in the window, then the automatic height re-measured, then saved.
template <typename Value>
void show_line_setting(const HandlerEnv& env, void (SettingsWindow::*show)(Value) const, Value value)
{
    const std::optional<SettingsWindow> settings = env.settings();
    if (!settings)
        return;
    ((*settings).*show)(value);
    // The setter has to run first: the re-measure and the save are both handed the window and must
    // find the new value in it.
    remeasure_if_auto_height(env, *settings);
    env.save(*settings);
}

} // namespace

void apply_overlay_line_limit(const HandlerEnv& env, std::int32_t limit)
{
    // Brought into range before the cast, because a negative number turns huge as an unsigned one:
    // -1 would be stored as 4294967295.
    const std::int32_t clamped = setting_rules::overlay_line_limit(limit);
    env.cells().overlay_line_limit->store(static_cast<std::uint32_t>(clamped));
    // The line limit is not among the values read_snapshot mirrors, so without this note a new
    // limit would not by itself cause a fresh snapshot.
    env.note_layout_write();
    show_line_setting<int>(env, &SettingsWindow::set_max_overlay_lines, clamped);
}

void apply_overlay_unlimited_lines_enabled(const HandlerEnv& env, bool enabled)
{
    // The window is set to the same value below, so the publisher finds cell and window equal and
    // counts no second layout write.
    env.cells().overlay_unlimited_lines_enabled->store(enabled);
    env.note_layout_write();
    show_line_setting<bool>(env, &SettingsWindow::set_unlimited_lines, enabled);
}

void apply_overlay_stroke_enabled(const HandlerEnv& env, bool enabled)
{
    if (const std::optional<OverlayWindow> overlay = env.overlay())
        overlay->set_stroke_enabled(enabled);
    env.save_if_open();
}

void show_target_language(const SettingsWindow& settings, std::int32_t index)
{
    settings.set_selected_language(index);
    settings.set_selected_language_name(std::string(target_language_name(index)));
}

void apply_target_language_index(const HandlerEnv& env, std::int32_t index)
{
    const std::int32_t clamped = clamp_target_language_index(index);
    env.cells().target_language_index->store(static_cast<std::uint32_t>(clamped));
    const std::optional<SettingsWindow> settings = env.settings();
    if (!settings)
        return;
    show_target_language(*settings, clamped);
    env.save(*settings);
}

void apply_translation_provider_index(const HandlerEnv& env, std::int32_t index)
{
    const std::int32_t provider = normalized_provider_index(index);
    env.cells().translation_provider_index->store(static_cast<std::uint32_t>(provider));
    const std::optional<SettingsWindow> settings = env.settings();
    if (!settings)
        return;
    settings->set_selected_engine(provider);
    env.save(*settings);
}

namespace {

// The text fields: the text as received goes into the field, and the save trims it.
template <void (SettingsWindow::*set_text)(std::string) const>
void apply_text(const HandlerEnv& env, const std::string& text)
{
    // Text has no cell to fall back on: without a settings window it is dropped.
    const std::optional<SettingsWindow> settings = env.settings();
    if (!settings)
        return;
    ((*settings).*set_text)(text);
    env.save(*settings);
}

} // namespace

void apply_ai_base_url(const HandlerEnv& env, const std::string& text)
{
    // This text and the API key are read by read_snapshot, so setting the window's property is
    // what carries them to the worker.
    apply_text<&SettingsWindow::set_ai_base_url_text>(env, text);
}

void apply_ai_api_key(const HandlerEnv& env, const std::string& text)
{
    apply_text<&SettingsWindow::set_ai_api_key_text>(env, text);
}

void apply_settings_test_text(const HandlerEnv& env, const std::string& text)
{
    // The test text is not mirrored in the snapshot, unlike the two texts above.
    apply_text<&SettingsWindow::set_test_text>(env, text);
}

void apply_overlay_panel_height(const HandlerEnv& env, float height)
{
    // The slider keeps its unrounded value; the save rounds and clamps it again.
    env.cells().overlay_panel_height->store(saturating_round_u32(setting_rules::overlay_panel_height(height)));
    env.note_layout_write();
    env.save_if_open();
}

void apply_accent_bar_height(const HandlerEnv& env, float thickness)
{
    if (const std::optional<OverlayWindow> overlay = env.overlay()) {
        // No cell holds this value. The layout write is noted only when an overlay took the new
        // height.
        overlay->set_status_bar_height(setting_rules::accent_bar_height(thickness));
        env.note_layout_write();
    }
    env.save_if_open();
}

void apply_panel_radius(const HandlerEnv& env, float radius)
{
    if (const std::optional<OverlayWindow> overlay = env.overlay())
        overlay->set_panel_radius(setting_rules::panel_radius(radius));
    env.save_if_open();
}

void apply_overlay_font_index(const HandlerEnv& env, std::int32_t index)
{
    const std::int32_t font = clamp_overlay_font_index(index);
    const std::optional<SettingsWindow> settings = env.settings();
    // No early return here: the overlay takes the font even without a settings window. The save
    // waits until both windows have been given the font.
    if (settings) {
        settings->set_selected_font(font);
        settings->set_selected_font_name(std::string(overlay_font_label(font)));
    }
    if (const std::optional<OverlayWindow> overlay = env.overlay()) {
        // The overlay gets the family name and the settings window the label, both looked up from
        // the same clamped index.
        overlay->set_font_family(std::string(overlay_font_family(font)));
        env.note_layout_write();
    }
    if (settings)
        env.save(*settings);
}

} // namespace vexilo
