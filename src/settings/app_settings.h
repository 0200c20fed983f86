#pragma once
// AppSettings: the user's options, their defaults, their valid ranges and the settings file.
//
// The record is a plain value. The fields are declared in the order of the keys in "settings.json".
// load() and save() work on the file beside the executable (settings_file_path); the variants taking a path
// work on that file instead; the program goes through SettingsFile (settings_file.h), which also keeps
// what these cannot read. The file functions are Windows only; everything else is portable and pure.
// load() runs on the main thread at start-up, save() on the UI thread only: saves never overlap.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "src/base/error.h"

namespace vexilo {

struct AppSettings {
    bool overlay_enabled = true;
    bool debug_overlay_enabled = false;
    bool last_click_only_enabled = false;
    bool click_to_translate_enabled = true;
    bool hover_to_translate_enabled = false;
    float hover_trigger_delay = 0.35f; // seconds
    bool select_to_translate_enabled = true;
    bool compact_until_typing_enabled = true;
    bool always_dot_enabled = false;
    bool compact_selected_text_enabled = false;
    bool compact_clicked_text_enabled = false;
    bool compact_hovered_text_enabled = false;
    bool selected_text_follow_mouse_enabled = false;
    bool clicked_text_follow_mouse_enabled = false;
    bool hovered_text_follow_mouse_enabled = false;
    bool selected_text_auto_hide_enabled = false;
    bool clicked_text_auto_hide_enabled = false;
    bool hovered_text_auto_hide_enabled = false;
    bool mouse_text_anchor_enabled = false; // legacy: read and migrated, never written
    bool lock_horizontal_anchor_enabled = true;
    std::int32_t overlay_line_limit = 2;
    bool overlay_unlimited_lines_enabled = false;
    bool overlay_stroke_enabled = true;
    float overlay_width = 560.0f; // logical pixels
    bool overlay_auto_height_enabled = true;
    float overlay_panel_height = 72.0f; // logical pixels
    float accent_bar_height = 4.0f;     // logical pixels
    float translated_font_size = 15.0f; // logical pixels
    std::int32_t target_language_index = 1;
    std::int32_t translation_provider_index = 0;
    std::string ai_base_url;
    std::string ai_api_key;
    std::int32_t theme_index = 15;
    float panel_opacity = 0.94f;
    float panel_radius = 12.0f; // logical pixels
    std::int32_t overlay_font_index = 0;
    std::string settings_test_text;

    // Every field at its default; the AI endpoint and key are the deployment's.
    static AppSettings defaults();

    // Reads the settings file (at most settings_file_size_limit bytes). A missing file gives the defaults
    // and creates nothing. Applies migrate_mouse_text_anchor and fill_blank_ai_endpoint, and no clamp.
    static Result<AppSettings> load();
    static Result<AppSettings> load(const std::filesystem::path& path);

    // Writes the whole file (36 keys, the API key protected for the current user). The old file is
    // replaced only once the new one is complete on disk.
    Status save() const;
    Status save(const std::filesystem::path& path) const;

    // The legacy switch turns on following the mouse for selected and clicked text.
    void migrate_mouse_text_anchor();

    // A blank (Unicode white space only) AI base URL becomes the deployment's endpoint. A blank API key
    // becomes the deployment's key, but only while the base URL is the deployment's endpoint, so that key
    // never goes to a server the user chose. Values that are not blank stay exactly as they are.
    void fill_blank_ai_endpoint();

    // A copy with every number brought into its valid range: floats rounded (halves away from zero) where
    // the range asks for whole pixels, then clamped (a NaN stays NaN); a theme index of 11 becomes 10; a
    // provider index other than 1 becomes 0. Booleans and strings are copied as they are.
    AppSettings normalized() const;

    bool operator==(const AppSettings&) const = default;
};

// A translation provider index brought into range: 1 (the AI engine) stays, anything else is 0 (Google).
std::int32_t normalized_provider_index(std::int32_t index);

// The deployment's AI endpoint and key, fixed at build time.
std::string_view default_ai_base_url();
std::string_view default_ai_api_key();
// Whether the URL, without surrounding white space, is the deployment's endpoint.
bool is_default_ai_base_url(std::string_view url);

// "settings.json" in the folder of the running executable; computed afresh at each call. Windows only.
Result<std::filesystem::path> settings_file_path();

} // namespace vexilo
