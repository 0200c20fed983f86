#pragma once
// The one list of the user's settings, one row each, in the order of the keys in "settings.json".
//
// Every layer that holds a setting is made from these rows: the record (AppSettings: members, defaults,
// normalized()), the file's reader and writer, the cells the worker reads (SharedSettings), the worker's
// per-cycle copy (WorkerCycleSettings), the push into the settings window at start, the form's read-back
// and the table of the switches that only store and save. Adding a setting is adding a row here (and,
// where its handler is its own, writing that handler).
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
// - window:  () or (name): the settings window property that shows the setting (set_name, get_name).
// - handler: which handlers a change of the window property reaches: stored_switch (the table of switches
//            that only store the cell and save), own (a handler of its own) or none.
//
// The upper layers' members appear here only as names: each layer expands the rows with its own macro,
// so this header includes nothing.

// clang-format off
#define VEXILO_SETTINGS(X) \
    X(overlay_enabled,                    bool,         true,   saved,      (kept),                             (flag, overlay_enabled),                    (),                                   (enable_overlay),            own)           \
    X(debug_overlay_enabled,              bool,         false,  saved,      (kept),                             (flag, debug_overlay_enabled),              (debug_overlay_enabled),              (show_debug_overlay),        stored_switch) \
    X(last_click_only_enabled,            bool,         false,  saved,      (kept),                             (flag, last_click_only_enabled),            (last_click_only_enabled),            (anchor_at_last_click_only), stored_switch) \
    X(click_to_translate_enabled,         bool,         true,   saved,      (kept),                             (flag, click_to_translate_enabled),         (click_to_translate_enabled),         (click_to_translate),        stored_switch) \
    X(hover_to_translate_enabled,         bool,         false,  saved,      (kept),                             (flag, hover_to_translate_enabled),         (hover_enabled),                      (hover_to_translate),        stored_switch) \
    X(hover_trigger_delay,                float,        0.35f,  saved,      (clamped(0.0f, 3.0f)),              (milliseconds, hover_trigger_delay_ms),     (hover_trigger_delay_ms),             (trigger_delay),             own)           \
    X(select_to_translate_enabled,        bool,         true,   saved,      (kept),                             (flag, select_to_translate_enabled),        (select_to_translate_enabled),        (select_to_translate),       stored_switch) \
    X(compact_until_typing_enabled,       bool,         true,   saved,      (kept),                             (flag, compact_until_typing_enabled),       (compact_until_typing_enabled),       (show_dot_until_typing),     stored_switch) \
    X(always_dot_enabled,                 bool,         false,  saved,      (kept),                             (flag, always_dot_enabled),                 (always_dot_enabled),                 (typing_always_dot),         stored_switch) \
    X(compact_selected_text_enabled,      bool,         false,  saved,      (kept),                             (flag, compact_selected_text_enabled),      (compact_selected_text_enabled),      (selecting_always_dot),      stored_switch) \
    X(compact_clicked_text_enabled,       bool,         false,  saved,      (kept),                             (flag, compact_clicked_text_enabled),       (compact_clicked_text_enabled),       (clicking_always_dot),       stored_switch) \
    X(compact_hovered_text_enabled,       bool,         false,  saved,      (kept),                             (flag, compact_hovered_text_enabled),       (compact_hovered_text_enabled),       (hovering_always_dot),       stored_switch) \
    X(selected_text_follow_mouse_enabled, bool,         false,  saved,      (kept),                             (flag, selected_text_follow_mouse_enabled), (selected_text_follow_mouse_enabled), (selecting_follow_mouse),    stored_switch) \
    X(clicked_text_follow_mouse_enabled,  bool,         false,  saved,      (kept),                             (flag, clicked_text_follow_mouse_enabled),  (clicked_text_follow_mouse_enabled),  (clicking_follow_mouse),     stored_switch) \
    X(hovered_text_follow_mouse_enabled,  bool,         false,  saved,      (kept),                             (flag, hovered_text_follow_mouse_enabled),  (hovered_text_follow_mouse_enabled),  (hovering_follow_mouse),     stored_switch) \
    X(selected_text_auto_hide_enabled,    bool,         false,  saved,      (kept),                             (flag, selected_text_auto_hide_enabled),    (selected_text_auto_hide_enabled),    (auto_hide_selected_text),   stored_switch) \
    X(clicked_text_auto_hide_enabled,     bool,         false,  saved,      (kept),                             (flag, clicked_text_auto_hide_enabled),     (clicked_text_auto_hide_enabled),     (auto_hide_clicked_text),    stored_switch) \
    X(hovered_text_auto_hide_enabled,     bool,         false,  saved,      (kept),                             (flag, hovered_text_auto_hide_enabled),     (hovered_text_auto_hide_enabled),     (auto_hide_hovered_text),    stored_switch) \
    X(mouse_text_anchor_enabled,          bool,         false,  read_only,  (kept),                             (),                                         (),                                   (),                          none)          \
    X(lock_horizontal_anchor_enabled,     bool,         true,   saved,      (kept),                             (flag, lock_horizontal_anchor_enabled),     (lock_horizontal_anchor_enabled),     (lock_horizontal_anchor),    stored_switch) \
    X(overlay_line_limit,                 std::int32_t, 2,      saved,      (clamped(1, 8)),                    (count, overlay_line_limit),                (overlay_line_limit),                 (max_overlay_lines),         own)           \
    X(overlay_unlimited_lines_enabled,    bool,         false,  saved,      (kept),                             (flag, overlay_unlimited_lines_enabled),    (overlay_unlimited_lines_enabled),    (unlimited_lines),           own)           \
    X(overlay_stroke_enabled,             bool,         true,   saved,      (kept),                             (),                                         (),                                   (overlay_stroke),            own)           \
    X(overlay_width,                      float,        560.0f, saved,      (whole(440.0f, 720.0f)),            (pixels, overlay_width),                    (overlay_width),                      (panel_width),               own)           \
    X(overlay_auto_height_enabled,        bool,         true,   saved,      (kept),                             (flag, overlay_auto_height_enabled),        (overlay_auto_height_enabled),        (auto_panel_height),         own)           \
    X(overlay_panel_height,               float,        72.0f,  saved,      (whole(44.0f, 220.0f)),             (pixels, overlay_panel_height),             (overlay_panel_height),               (panel_height),              own)           \
    X(accent_bar_height,                  float,        4.0f,   saved,      (clamped(1.0f, 8.0f)),              (),                                         (),                                   (status_bar_thickness),      own)           \
    X(translated_font_size,               float,        15.0f,  saved,      (clamped(10.0f, 36.0f)),            (font_size, translated_font_size),          (),                                   (translated_text_size),      own)           \
    X(target_language_index,              std::int32_t, 1,      saved,      (by(clamp_target_language_index)),  (count, target_language_index),             (target_language_index),              (selected_language),         own)           \
    X(translation_provider_index,         std::int32_t, 0,      saved,      (by(normalized_provider_index)),    (count, translation_provider_index),        (translation_provider_index),         (selected_engine),           own)           \
    X(ai_base_url,                        std::string,  {},     saved,      (kept),                             (),                                         (),                                   (ai_base_url_text),          own)           \
    X(ai_api_key,                         std::string,  {},     stored_key, (kept),                             (),                                         (),                                   (ai_api_key_text),           own)           \
    X(theme_index,                        std::int32_t, 15,     saved,      (by(normalize_theme_index)),        (),                                         (),                                   (selected_theme),            own)           \
    X(panel_opacity,                      float,        0.94f,  saved,      (clamped(0.0f, 1.0f)),              (),                                         (),                                   (panel_opacity_level),       own)           \
    X(panel_radius,                       float,        12.0f,  saved,      (clamped(0.0f, 24.0f)),             (),                                         (),                                   (panel_round),               own)           \
    X(overlay_font_index,                 std::int32_t, 0,      saved,      (by(clamp_overlay_font_index)),     (),                                         (),                                   (selected_font),             own)           \
    X(settings_test_text,                 std::string,  {},     saved,      (kept),                             (),                                         (),                                   (test_text),                 own)
// clang-format on

// ---- Helpers for the layers' expansions ----------------------------------------------------------------

#define VEXILO_UNPACK(...) __VA_ARGS__
#define VEXILO_APPLY(macro, ...) macro(__VA_ARGS__)
#define VEXILO_CAT(a, b) VEXILO_CAT_(a, b)
#define VEXILO_CAT_(a, b) a##b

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
