#pragma once
// The settings window's public properties and callbacks as lists, from which the record's callback slots,
// the handle's accessors and setters, the initial values and the tests are made.
//
// VEXILO_SETTINGS_CONTROL_PROPERTIES(X): X(type, name, property, initial) for each public property that is a
// control's own property (a switch's checked, a slider's value, a field's text), in the order of the settings
// keys they mirror; `property` is the path to it inside SettingsWindowInner. The handle has get_NAME and
// set_NAME; the initial value is a binding to the constant, which the first write replaces.
//
// VEXILO_SETTINGS_ROOT_PROPERTIES(X): X(type, name, initial, accessors) for each public property of the
// window's root record; `accessors` is get_set or set_only. The initial value is a plain value, a setting's
// own default where the property shows one.
//
// VEXILO_SETTINGS_CALLBACKS(X): X(name, signature) for each of the 45 public callbacks, in slot order
// (alphabetical). The handle's setter is on_NAME.

#include <string>

#include "src/settings/app_settings.h"

#define VEXILO_SETTINGS_CONTROL_PROPERTIES(X)                                                                          \
    X(bool, enable_overlay, enable_overlay_toggle.checked, AppSettings {}.overlay_enabled)                             \
    X(bool, show_debug_overlay, show_debug_overlay_toggle.checked, AppSettings {}.debug_overlay_enabled)               \
    X(bool, anchor_at_last_click_only, anchor_at_last_click_only_toggle.checked,                                       \
      AppSettings {}.last_click_only_enabled)                                                                          \
    X(bool, click_to_translate, click_to_translate_toggle.checked, AppSettings {}.click_to_translate_enabled)          \
    X(bool, hover_to_translate, hover_to_translate_toggle.checked, AppSettings {}.hover_to_translate_enabled)          \
    X(float, trigger_delay, trigger_delay_slider.value, AppSettings {}.hover_trigger_delay)                            \
    X(bool, select_to_translate, select_to_translate_toggle.checked, AppSettings {}.select_to_translate_enabled)       \
    X(bool, show_dot_until_typing, show_dot_until_typing_toggle.checked, AppSettings {}.compact_until_typing_enabled)  \
    X(bool, typing_always_dot, typing_always_dot_toggle.checked, AppSettings {}.always_dot_enabled)                    \
    X(bool, selecting_always_dot, selecting_always_dot_toggle.checked, AppSettings {}.compact_selected_text_enabled)   \
    X(bool, clicking_always_dot, clicking_always_dot_toggle.checked, AppSettings {}.compact_clicked_text_enabled)      \
    X(bool, hovering_always_dot, hovering_always_dot_toggle.checked, AppSettings {}.compact_hovered_text_enabled)      \
    X(bool, selecting_follow_mouse, selecting_follow_mouse_toggle.checked,                                             \
      AppSettings {}.selected_text_follow_mouse_enabled)                                                               \
    X(bool, clicking_follow_mouse, clicking_follow_mouse_toggle.checked,                                               \
      AppSettings {}.clicked_text_follow_mouse_enabled)                                                                \
    X(bool, hovering_follow_mouse, hovering_follow_mouse_toggle.checked,                                               \
      AppSettings {}.hovered_text_follow_mouse_enabled)                                                                \
    X(bool, auto_hide_selected_text, auto_hide_selected_text_toggle.checked,                                           \
      AppSettings {}.selected_text_auto_hide_enabled)                                                                  \
    X(bool, auto_hide_clicked_text, auto_hide_clicked_text_toggle.checked,                                             \
      AppSettings {}.clicked_text_auto_hide_enabled)                                                                   \
    X(bool, auto_hide_hovered_text, auto_hide_hovered_text_toggle.checked,                                             \
      AppSettings {}.hovered_text_auto_hide_enabled)                                                                   \
    X(bool, lock_horizontal_anchor, lock_horizontal_anchor_toggle.checked,                                             \
      AppSettings {}.lock_horizontal_anchor_enabled)                                                                   \
    X(bool, unlimited_lines, unlimited_lines_toggle.checked, AppSettings {}.overlay_unlimited_lines_enabled)           \
    X(bool, overlay_stroke, overlay_stroke_toggle.checked, AppSettings {}.overlay_stroke_enabled)                      \
    X(float, panel_width, panel_width_slider.value, AppSettings {}.overlay_width)                                      \
    X(bool, auto_panel_height, auto_panel_height_toggle.checked, AppSettings {}.overlay_auto_height_enabled)           \
    X(float, panel_height, panel_height_slider.value, AppSettings {}.overlay_panel_height)                             \
    X(float, status_bar_thickness, status_bar_thickness_slider.value, AppSettings {}.accent_bar_height)                \
    X(float, translated_text_size, translated_font_size_slider.value, AppSettings {}.translated_font_size)             \
    X(std::string, ai_base_url_text, ai_base_url_field.text, "")                                                       \
    X(std::string, ai_api_key_text, ai_api_key_field.text, "")                                                         \
    X(float, panel_opacity_level, panel_opacity_slider.value, AppSettings {}.panel_opacity)                            \
    X(float, panel_round, panel_round_slider.value, AppSettings {}.panel_radius)                                       \
    X(std::string, test_text, test_input.text, "")

#define VEXILO_SETTINGS_ROOT_PROPERTIES(X)                                                                             \
    X(int, max_overlay_lines, AppSettings {}.overlay_line_limit, get_set)                                              \
    X(int, selected_language, AppSettings {}.target_language_index, get_set)                                           \
    X(std::string, selected_language_name, "English", get_set)                                                         \
    X(int, language_count, 1, set_only)                                                                                \
    X(int, selected_engine, AppSettings {}.translation_provider_index, get_set)                                        \
    X(int, selected_theme, AppSettings {}.theme_index, get_set)                                                        \
    X(std::string, selected_theme_name, "Default Light", set_only)                                                     \
    X(int, selected_font, AppSettings {}.overlay_font_index, get_set)                                                  \
    X(std::string, selected_font_name, "Default", set_only)

#define VEXILO_SETTINGS_CALLBACKS(X)                                                                                   \
    X(accent_bar_height_changed, void(float))                                                                          \
    X(ai_api_key_changed, void(std::string))                                                                           \
    X(ai_base_url_changed, void(std::string))                                                                          \
    X(always_dot_enabled_changed, void(bool))                                                                          \
    X(click_to_translate_enabled_changed, void(bool))                                                                  \
    X(clicked_text_auto_hide_enabled_changed, void(bool))                                                              \
    X(clicked_text_follow_mouse_enabled_changed, void(bool))                                                           \
    X(close_requested, void())                                                                                         \
    X(compact_clicked_text_enabled_changed, void(bool))                                                                \
    X(compact_hovered_text_enabled_changed, void(bool))                                                                \
    X(compact_selected_text_enabled_changed, void(bool))                                                               \
    X(compact_until_typing_enabled_changed, void(bool))                                                                \
    X(debug_overlay_enabled_changed, void(bool))                                                                       \
    X(hover_to_translate_enabled_changed, void(bool))                                                                  \
    X(hover_trigger_delay_changed, void(float))                                                                        \
    X(hovered_text_auto_hide_enabled_changed, void(bool))                                                              \
    X(hovered_text_follow_mouse_enabled_changed, void(bool))                                                           \
    X(last_click_only_enabled_changed, void(bool))                                                                     \
    X(lock_horizontal_anchor_enabled_changed, void(bool))                                                              \
    X(minimize_requested, void())                                                                                      \
    X(overlay_auto_height_enabled_changed, void(bool))                                                                 \
    X(overlay_enabled_changed, void(bool))                                                                             \
    X(overlay_font_index_changed, void(int))                                                                           \
    X(overlay_line_limit_changed, void(int))                                                                           \
    X(overlay_panel_height_changed, void(float))                                                                       \
    X(overlay_stroke_enabled_changed, void(bool))                                                                      \
    X(overlay_unlimited_lines_enabled_changed, void(bool))                                                             \
    X(overlay_width_changed, void(float))                                                                              \
    X(panel_opacity_changed, void(float))                                                                              \
    X(panel_radius_changed, void(float))                                                                               \
    X(quit_requested, void())                                                                                          \
    X(reset_appearance_defaults, void())                                                                               \
    X(reset_behaviour_defaults, void())                                                                                \
    X(reset_translation_defaults, void())                                                                              \
    X(select_to_translate_enabled_changed, void(bool))                                                                 \
    X(selected_text_auto_hide_enabled_changed, void(bool))                                                             \
    X(selected_text_follow_mouse_enabled_changed, void(bool))                                                          \
    X(settings_test_text_changed, void(std::string))                                                                   \
    X(target_language_index_changed, void(int))                                                                        \
    X(theme_index_changed, void(int))                                                                                  \
    X(title_bar_drag_ended, void())                                                                                    \
    X(title_bar_drag_moved, void())                                                                                    \
    X(title_bar_drag_started, void())                                                                                  \
    X(translated_font_size_changed, void(float))                                                                       \
    X(translation_provider_index_changed, void(int))
