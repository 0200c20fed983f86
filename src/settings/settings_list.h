#pragma once
// The one list of the user's settings, one row each, in the order of the keys in "settings.json".
//
// Every layer that holds a setting is made from these rows: the record (AppSettings: members, defaults,
// normalized()), the file's reader and writer, the cells the worker reads (SharedSettings), the worker's
// per-cycle copy (WorkerCycleSettings), the push into the settings window at start, the form's read-back
// and the table of the switches that only store and save; the settings window's property, callback and
// control; the handlers' installation. Adding a setting is adding a row here, and, where the window
// shows it, a row for its control in the window's region table (a test fails without it) and, where its
// handler is its own, the handler apply_MEMBER (the build fails without it).
//
//   X(member, type, initial, file, rule, cell, worker, window, handler)
//
// - member:  the record's member, which is also the file key.
// - type, initial: the member's type and its default.
// - file:    saved (written as it is), stored_key (written protected for the current user) or read_only
//            (a legacy key: read and migrated at load, never written).
// - rule:    how normalized() brings the value into range, in parentheses: kept, clamped(low, high),
//            whole(low, high) (rounded, halves away from zero, then clamped) or by(function). The
//            ranges are written here and nowhere else: other code asks setting_rules (setting_rules.h).
// - cell:    () when no background thread reads the setting, else (kind, name): the SharedSettings
//            member and its cell kind (flag, count, pixels, milliseconds, font_size; shared_settings.h).
// - worker:  () or (name): the WorkerCycleSettings member the worker loop copies from the cell each cycle.
// - window:  () when the settings window does not show the setting, else (name, root) or (name, kind,
//            control): the window's property `name` (get_name, set_name), which is a property of the
//            window's root record that the window's own buttons set (root), or the control `control`'s own
//            property, the control being of the kind `kind`: toggle (a switch's checked), slider (a
//            slider's value), field (a labelled text field's text) or test_field (the test input's text).
//            The window raises member_changed with the new value when the user changes it; a control's
//            declaration, bounds (a slider's are the rule's), mark against the default and callback come
//            from the row, its place and label from the window's region tables.
// - handler: which handlers a change of the window property reaches: stored_switch (the table of switches
//            that only store the cell and save), own (a handler of its own) or none.
//
// The upper layers' members appear here only as names: each layer expands the rows with its own macro,
// so this header includes nothing.

// clang-format off
#define VEXILO_SETTINGS(X) \
    X(overlay_enabled,                    bool,         true,   saved,      (kept),                            (flag, overlay_enabled),                    (),                                   (enable_overlay, toggle, enable_overlay_toggle),                       own)           \
    X(debug_overlay_enabled,              bool,         false,  saved,      (kept),                            (flag, debug_overlay_enabled),              (debug_overlay_enabled),              (show_debug_overlay, toggle, show_debug_overlay_toggle),               stored_switch) \
    X(last_click_only_enabled,            bool,         false,  saved,      (kept),                            (flag, last_click_only_enabled),            (last_click_only_enabled),            (anchor_at_last_click_only, toggle, anchor_at_last_click_only_toggle), stored_switch) \
    X(click_to_translate_enabled,         bool,         true,   saved,      (kept),                            (flag, click_to_translate_enabled),         (click_to_translate_enabled),         (click_to_translate, toggle, click_to_translate_toggle),               stored_switch) \
    X(hover_to_translate_enabled,         bool,         false,  saved,      (kept),                            (flag, hover_to_translate_enabled),         (hover_enabled),                      (hover_to_translate, toggle, hover_to_translate_toggle),               stored_switch) \
    X(hover_trigger_delay,                float,        0.35f,  saved,      (clamped(0.0f, 3.0f)),             (milliseconds, hover_trigger_delay_ms),     (hover_trigger_delay_ms),             (trigger_delay, slider, trigger_delay_slider),                         own)           \
    X(select_to_translate_enabled,        bool,         true,   saved,      (kept),                            (flag, select_to_translate_enabled),        (select_to_translate_enabled),        (select_to_translate, toggle, select_to_translate_toggle),             stored_switch) \
    X(compact_until_typing_enabled,       bool,         true,   saved,      (kept),                            (flag, compact_until_typing_enabled),       (compact_until_typing_enabled),       (show_dot_until_typing, toggle, show_dot_until_typing_toggle),         stored_switch) \
    X(always_dot_enabled,                 bool,         false,  saved,      (kept),                            (flag, always_dot_enabled),                 (always_dot_enabled),                 (typing_always_dot, toggle, typing_always_dot_toggle),                 stored_switch) \
    X(compact_selected_text_enabled,      bool,         false,  saved,      (kept),                            (flag, compact_selected_text_enabled),      (compact_selected_text_enabled),      (selecting_always_dot, toggle, selecting_always_dot_toggle),           stored_switch) \
    X(compact_clicked_text_enabled,       bool,         false,  saved,      (kept),                            (flag, compact_clicked_text_enabled),       (compact_clicked_text_enabled),       (clicking_always_dot, toggle, clicking_always_dot_toggle),             stored_switch) \
    X(compact_hovered_text_enabled,       bool,         false,  saved,      (kept),                            (flag, compact_hovered_text_enabled),       (compact_hovered_text_enabled),       (hovering_always_dot, toggle, hovering_always_dot_toggle),             stored_switch) \
    X(selected_text_follow_mouse_enabled, bool,         false,  saved,      (kept),                            (flag, selected_text_follow_mouse_enabled), (selected_text_follow_mouse_enabled), (selecting_follow_mouse, toggle, selecting_follow_mouse_toggle),       stored_switch) \
    X(clicked_text_follow_mouse_enabled,  bool,         false,  saved,      (kept),                            (flag, clicked_text_follow_mouse_enabled),  (clicked_text_follow_mouse_enabled),  (clicking_follow_mouse, toggle, clicking_follow_mouse_toggle),         stored_switch) \
    X(hovered_text_follow_mouse_enabled,  bool,         false,  saved,      (kept),                            (flag, hovered_text_follow_mouse_enabled),  (hovered_text_follow_mouse_enabled),  (hovering_follow_mouse, toggle, hovering_follow_mouse_toggle),         stored_switch) \
    X(selected_text_auto_hide_enabled,    bool,         false,  saved,      (kept),                            (flag, selected_text_auto_hide_enabled),    (selected_text_auto_hide_enabled),    (auto_hide_selected_text, toggle, auto_hide_selected_text_toggle),     stored_switch) \
    X(clicked_text_auto_hide_enabled,     bool,         false,  saved,      (kept),                            (flag, clicked_text_auto_hide_enabled),     (clicked_text_auto_hide_enabled),     (auto_hide_clicked_text, toggle, auto_hide_clicked_text_toggle),       stored_switch) \
    X(hovered_text_auto_hide_enabled,     bool,         false,  saved,      (kept),                            (flag, hovered_text_auto_hide_enabled),     (hovered_text_auto_hide_enabled),     (auto_hide_hovered_text, toggle, auto_hide_hovered_text_toggle),       stored_switch) \
    X(mouse_text_anchor_enabled,          bool,         false,  read_only,  (kept),                            (),                                         (),                                   (),                                                                    none)          \
    X(lock_horizontal_anchor_enabled,     bool,         true,   saved,      (kept),                            (flag, lock_horizontal_anchor_enabled),     (lock_horizontal_anchor_enabled),     (lock_horizontal_anchor, toggle, lock_horizontal_anchor_toggle),       stored_switch) \
    X(overlay_line_limit,                 std::int32_t, 2,      saved,      (clamped(1, 8)),                   (count, overlay_line_limit),                (overlay_line_limit),                 (max_overlay_lines, root),                                             own)           \
    X(overlay_unlimited_lines_enabled,    bool,         false,  saved,      (kept),                            (flag, overlay_unlimited_lines_enabled),    (overlay_unlimited_lines_enabled),    (unlimited_lines, toggle, unlimited_lines_toggle),                     own)           \
    X(overlay_stroke_enabled,             bool,         true,   saved,      (kept),                            (),                                         (),                                   (overlay_stroke, toggle, overlay_stroke_toggle),                       own)           \
    X(overlay_width,                      float,        560.0f, saved,      (whole(440.0f, 720.0f)),           (pixels, overlay_width),                    (overlay_width),                      (panel_width, slider, panel_width_slider),                             own)           \
    X(overlay_auto_height_enabled,        bool,         true,   saved,      (kept),                            (flag, overlay_auto_height_enabled),        (overlay_auto_height_enabled),        (auto_panel_height, toggle, auto_panel_height_toggle),                 own)           \
    X(overlay_panel_height,               float,        72.0f,  saved,      (whole(44.0f, 220.0f)),            (pixels, overlay_panel_height),             (overlay_panel_height),               (panel_height, slider, panel_height_slider),                           own)           \
    X(accent_bar_height,                  float,        4.0f,   saved,      (clamped(1.0f, 8.0f)),             (),                                         (),                                   (status_bar_thickness, slider, status_bar_thickness_slider),           own)           \
    X(translated_font_size,               float,        15.0f,  saved,      (clamped(10.0f, 36.0f)),           (font_size, translated_font_size),          (),                                   (translated_text_size, slider, translated_font_size_slider),           own)           \
    X(target_language_index,              std::int32_t, 1,      saved,      (by(clamp_target_language_index)), (count, target_language_index),             (target_language_index),              (selected_language, root),                                             own)           \
    X(translation_provider_index,         std::int32_t, 0,      saved,      (by(normalized_provider_index)),   (count, translation_provider_index),        (translation_provider_index),         (selected_engine, root),                                               own)           \
    X(ai_base_url,                        std::string,  {},     saved,      (kept),                            (),                                         (),                                   (ai_base_url_text, field, ai_base_url_field),                          own)           \
    X(ai_api_key,                         std::string,  {},     stored_key, (kept),                            (),                                         (),                                   (ai_api_key_text, field, ai_api_key_field),                            own)           \
    X(theme_index,                        std::int32_t, 15,     saved,      (by(normalize_theme_index)),       (),                                         (),                                   (selected_theme, root),                                                own)           \
    X(panel_opacity,                      float,        0.94f,  saved,      (clamped(0.0f, 1.0f)),             (),                                         (),                                   (panel_opacity_level, slider, panel_opacity_slider),                   own)           \
    X(panel_radius,                       float,        12.0f,  saved,      (clamped(0.0f, 24.0f)),            (),                                         (),                                   (panel_round, slider, panel_round_slider),                             own)           \
    X(overlay_font_index,                 std::int32_t, 0,      saved,      (by(clamp_overlay_font_index)),    (),                                         (),                                   (selected_font, root),                                                 own)           \
    X(settings_test_text,                 std::string,  {},     saved,      (kept),                            (),                                         (),                                   (test_text, test_field, test_input),                                   own)
// clang-format on

// ---- Helpers for the layers' expansions ----------------------------------------------------------------

#define VEXILO_UNPACK(...) __VA_ARGS__
#define VEXILO_APPLY(macro, ...) macro(__VA_ARGS__)
#define VEXILO_CAT(a, b) VEXILO_CAT_(a, b)
#define VEXILO_CAT_(a, b) a##b
// VEXILO_FIRST group: the first element of a parenthesised group, as in `VEXILO_FIRST window`.
#define VEXILO_FIRST(first, ...) first

// VEXILO_WITH(macro, group, fixed...): macro(fixed..., group's elements...) when the parenthesised group
// holds something (a row's cell, worker or window column), nothing when it is ().
#define VEXILO_WITH(macro, group, ...) VEXILO_WITH_I(macro, (__VA_ARGS__), VEXILO_UNPACK group)
#define VEXILO_WITH_I(macro, fixed, ...) VEXILO_WITH_II(macro, fixed, __VA_ARGS__)
#define VEXILO_WITH_II(macro, fixed, ...) __VA_OPT__(VEXILO_APPLY(macro, VEXILO_UNPACK fixed, __VA_ARGS__))

// VEXILO_WITH_BOTH(macro, a, b, fixed...): macro(fixed..., a's elements..., b's elements...) when both
// groups hold something, else nothing.
#define VEXILO_WITH_BOTH(macro, a, b, ...) VEXILO_WITH_BOTH_I(macro, (__VA_ARGS__), b, VEXILO_UNPACK a)
#define VEXILO_WITH_BOTH_I(macro, fixed, b, ...) VEXILO_WITH_BOTH_II(macro, fixed, b, __VA_ARGS__)
#define VEXILO_WITH_BOTH_II(macro, fixed, b, ...) __VA_OPT__(VEXILO_WITH(macro, b, VEXILO_UNPACK fixed, __VA_ARGS__))
