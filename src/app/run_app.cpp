#include "src/app/run_app.h"

#include <string>

#include "src/appearance/panel_fonts.h"
#include "src/translator/languages/target_languages.h"
#include "src/appearance/themes.h"
#include "ui/theme_application.h"

namespace vexilo {

AppSettings startup_values(const AppSettings& loaded) { return loaded.normalized(); }

void push_settings_into_settings_window(const SettingsWindow& window, const AppSettings& values)
{
    const AppSettings& v = values;
    window.set_enable_overlay(v.overlay_enabled);
    window.set_show_debug_overlay(v.debug_overlay_enabled);
    window.set_anchor_at_last_click_only(v.last_click_only_enabled);
    window.set_click_to_translate(v.click_to_translate_enabled);
    window.set_hover_to_translate(v.hover_to_translate_enabled);
    window.set_trigger_delay(v.hover_trigger_delay);
    window.set_select_to_translate(v.select_to_translate_enabled);
    window.set_show_dot_until_typing(v.compact_until_typing_enabled);
    window.set_typing_always_dot(v.always_dot_enabled);
    window.set_selecting_always_dot(v.compact_selected_text_enabled);
    window.set_clicking_always_dot(v.compact_clicked_text_enabled);
    window.set_hovering_always_dot(v.compact_hovered_text_enabled);
    window.set_selecting_follow_mouse(v.selected_text_follow_mouse_enabled);
    window.set_clicking_follow_mouse(v.clicked_text_follow_mouse_enabled);
    window.set_hovering_follow_mouse(v.hovered_text_follow_mouse_enabled);
    window.set_auto_hide_selected_text(v.selected_text_auto_hide_enabled);
    window.set_auto_hide_clicked_text(v.clicked_text_auto_hide_enabled);
    window.set_auto_hide_hovered_text(v.hovered_text_auto_hide_enabled);
    window.set_lock_horizontal_anchor(v.lock_horizontal_anchor_enabled);
    window.set_max_overlay_lines(v.overlay_line_limit);
    window.set_unlimited_lines(v.overlay_unlimited_lines_enabled);
    window.set_overlay_stroke(v.overlay_stroke_enabled);
    window.set_panel_width(v.overlay_width);
    window.set_auto_panel_height(v.overlay_auto_height_enabled);
    window.set_panel_height(v.overlay_panel_height);
    window.set_status_bar_thickness(v.accent_bar_height);
    window.set_translated_text_size(v.translated_font_size);
    window.set_panel_opacity_level(v.panel_opacity);
    window.set_panel_round(v.panel_radius);
    window.set_selected_theme(v.theme_index);
    window.set_selected_theme_name(std::string(theme_name(v.theme_index)));
    window.set_selected_font(v.overlay_font_index);
    window.set_selected_font_name(std::string(overlay_font_label(v.overlay_font_index)));
    window.set_test_text(v.settings_test_text);
    window.set_selected_language(v.target_language_index);
    window.set_language_count(target_language_count());
    window.set_selected_language_name(std::string(target_language_name(v.target_language_index)));
    window.set_selected_engine(v.translation_provider_index);
    window.set_ai_base_url_text(v.ai_base_url);
    window.set_ai_api_key_text(v.ai_api_key);
    apply_theme_to_settings_window(window, v.theme_index);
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

} // namespace vexilo
