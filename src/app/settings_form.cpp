#include "src/app/settings_form.h"

#include <cstdio>
#include <exception>
#include <string>

#include "src/app/ai_endpoint.h"
#include "src/base/caught_exception.h"

namespace vexilo {

void report_settings_save_failure(const Error& error) noexcept
{
    // Written in one call so that the line stays whole; the chain never holds the key.
    try {
        const std::string line = "failed to save portable settings: " + error.to_string() + "\n";
        std::fputs(line.c_str(), stderr);
    } catch (...) {
        std::fputs("failed to save portable settings\n", stderr);
    }
    std::fflush(stderr);
}

AppSettings read_settings_form(const SettingsWindow& window)
{
    AppSettings s;
    s.overlay_enabled = window.get_enable_overlay();
    s.debug_overlay_enabled = window.get_show_debug_overlay();
    s.last_click_only_enabled = window.get_anchor_at_last_click_only();
    s.click_to_translate_enabled = window.get_click_to_translate();
    s.hover_to_translate_enabled = window.get_hover_to_translate();
    s.hover_trigger_delay = window.get_trigger_delay();
    s.select_to_translate_enabled = window.get_select_to_translate();
    s.compact_until_typing_enabled = window.get_show_dot_until_typing();
    s.always_dot_enabled = window.get_typing_always_dot();
    s.compact_selected_text_enabled = window.get_selecting_always_dot();
    s.compact_clicked_text_enabled = window.get_clicking_always_dot();
    s.compact_hovered_text_enabled = window.get_hovering_always_dot();
    s.selected_text_follow_mouse_enabled = window.get_selecting_follow_mouse();
    s.clicked_text_follow_mouse_enabled = window.get_clicking_follow_mouse();
    s.hovered_text_follow_mouse_enabled = window.get_hovering_follow_mouse();
    s.selected_text_auto_hide_enabled = window.get_auto_hide_selected_text();
    s.clicked_text_auto_hide_enabled = window.get_auto_hide_clicked_text();
    s.hovered_text_auto_hide_enabled = window.get_auto_hide_hovered_text();
    s.mouse_text_anchor_enabled = false; // migrated at load, never saved
    s.lock_horizontal_anchor_enabled = window.get_lock_horizontal_anchor();
    s.overlay_line_limit = window.get_max_overlay_lines();
    s.overlay_unlimited_lines_enabled = window.get_unlimited_lines();
    s.overlay_stroke_enabled = window.get_overlay_stroke();
    s.overlay_width = window.get_panel_width();
    s.overlay_auto_height_enabled = window.get_auto_panel_height();
    s.overlay_panel_height = window.get_panel_height();
    s.accent_bar_height = window.get_status_bar_thickness();
    s.translated_font_size = window.get_translated_text_size();
    s.target_language_index = window.get_selected_language();
    s.translation_provider_index = window.get_selected_engine();
    const AiEndpoint endpoint = ai_endpoint_from_texts(window.get_ai_base_url_text(), window.get_ai_api_key_text());
    s.ai_base_url = endpoint.base_url;
    s.ai_api_key = endpoint.api_key;
    s.theme_index = window.get_selected_theme();
    s.panel_opacity = window.get_panel_opacity_level();
    s.panel_radius = window.get_panel_round();
    s.overlay_font_index = window.get_selected_font();
    s.settings_test_text = window.get_test_text();
    // The save-time clamps are the settings' own valid ranges.
    return s.normalized();
}

void save_settings_form(const SettingsWindow& window, const SettingsFileWriter& write)
{
    Status written = [&]() -> Status {
        try {
            return write(read_settings_form(window));
        } catch (...) {
            return std::unexpected(caught_exception_error().context("failed to write settings"));
        }
    }();
    if (!written)
        report_settings_save_failure(written.error());
}

void save_settings_form_if_open(const SettingsWindowWeak& settings, const SettingsFileWriter& write)
{
    if (const std::optional<SettingsWindow> window = settings_window_upgrade(settings))
        save_settings_form(*window, write);
}

} // namespace vexilo
