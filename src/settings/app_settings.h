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
#include "src/settings/setting_rules.h"
#include "src/settings/settings_list.h"

namespace vexilo {

struct AppSettings {
    // The members in the order of the keys in "settings.json", from the settings list. Sizes are in
    // logical pixels, the hover delay in seconds; mouse_text_anchor_enabled is legacy (read and
    // migrated, never written).
#define VEXILO_SETTING_MEMBER(member, type, initial, ...) type member = initial;
    VEXILO_SETTINGS(VEXILO_SETTING_MEMBER)
#undef VEXILO_SETTING_MEMBER

    // Every field at its default; the AI endpoint and key are the deployment's.
    static AppSettings defaults();

    // Reads the settings file (at most settings_file_size_limit bytes). A missing file gives the defaults
    // and creates nothing. Applies migrate_mouse_text_anchor and fill_blank_ai_endpoint, and no clamp.
    static Result<AppSettings> load();
    static Result<AppSettings> load(const std::filesystem::path& path);

    // Writes the whole file (every key of the settings list but the read-only ones, the API key protected
    // for the current user). The old file is replaced only once the new one is complete on disk.
    Status save() const;
    Status save(const std::filesystem::path& path) const;

    // The legacy switch turns on following the mouse for selected and clicked text.
    void migrate_mouse_text_anchor();

    // A blank (Unicode white space only) AI base URL becomes the deployment's endpoint. A blank API key
    // becomes the deployment's key, but only while the base URL is the deployment's endpoint, so that key
    // never goes to a server the user chose. Values that are not blank stay exactly as they are.
    void fill_blank_ai_endpoint();

    // A copy with every setting through its rule (setting_rules): floats rounded (halves away from zero)
    // where the range asks for whole pixels, then clamped (a NaN stays NaN); a theme index of 11 becomes
    // 10; a provider index other than 1 becomes 0. Booleans and strings are copied as they are.
    AppSettings normalized() const;

    bool operator==(const AppSettings&) const = default;
};

// The deployment's AI endpoint and key, fixed at build time.
std::string_view default_ai_base_url();
std::string_view default_ai_api_key();
// Whether the URL, without surrounding white space, is the deployment's endpoint.
bool is_default_ai_base_url(std::string_view url);

// "settings.json" in the folder of the running executable; computed afresh at each call. Windows only.
Result<std::filesystem::path> settings_file_path();

} // namespace vexilo
