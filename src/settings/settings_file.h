#pragma once
// SettingsFile: the settings file of one run, loaded once at start-up and saved after every change, so that
// nothing the program could not read is lost by a save.
//
// - A file that is there but cannot be loaded (unreadable, not UTF-8, malformed, larger than the limit) is
//   left as it is until the first save. That save first keeps it beside itself as "settings.json.bad" (a
//   hard link where the volume has them, else a copy) and only then replaces it. A name already holding
//   other bytes (an earlier unreadable file) is never overwritten: the next of "settings.json.bad.1" to
//   ".9" is taken, and while none is free nothing is saved, so that the file is never lost.
// - A stored API key that cannot be unprotected here (the folder came from another Windows user or PC)
//   reads as empty. Saves write it back as it was stored for as long as the record's key is only what an
//   empty key stands for; the first save of a key the user entered drops it for good.
// - A failed save leaves a save owed until one succeeds; the program makes it at quit.
//
// The file operations are Windows only (settings_file_win32.cpp); the rest is portable. Load runs on the
// main thread before the UI thread saves; both are the same thread in the program, never at once.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "src/base/error.h"
#include "src/settings/app_settings.h"

namespace vexilo {

// A larger file is not read at all: it cannot be the settings.
inline constexpr std::uintmax_t settings_file_size_limit = 1024 * 1024;

// Where an unreadable settings file may be kept, in the order tried.
std::vector<std::filesystem::path> unreadable_file_names(const std::filesystem::path& file);

// Whether a record's API key is only what an empty key field stands for (blank, or the deployment's key
// with the deployment's endpoint), so that it says nothing about the key the user had.
bool api_key_is_stand_in(const AppSettings& settings);

struct SettingsLoad {
    // As loaded, or the defaults when the file could not be loaded.
    AppSettings settings = AppSettings::defaults();
    // Why the file could not be loaded.
    std::optional<Error> failure;
    // Where the first save keeps the file that could not be loaded, or why it cannot.
    std::optional<Result<std::filesystem::path>> keep_as;
    // The stored API key cannot be unprotected here.
    bool stored_key_unreadable = false;
};

// The lines a load leaves on standard error, each without its line feed: "failed to load portable
// settings: " with the chain and what becomes of the file, and one line for a stored key that cannot be
// read (never the key or its stored text).
std::vector<std::string> settings_load_report(const SettingsLoad& load);

class SettingsFile {
public:
    // A path that failed to resolve makes every load and save fail with its error.
    explicit SettingsFile(Result<std::filesystem::path> path);

    const Result<std::filesystem::path>& path() const { return m_path; }

    // The file's settings (AppSettings::load's rules: a missing file gives the defaults), remembering what
    // a save must keep.
    SettingsLoad load();

    // Writes the record: first keeps a file that could not be loaded, and writes a kept stored key in
    // place of a stand-in key.
    Status save(const AppSettings& settings);

    // The last save failed (or none succeeded since one failed).
    bool save_owed() const { return m_save_owed; }

private:
    Result<std::filesystem::path> m_path;
    bool m_keep_before_save = false;
    std::optional<std::string> m_unreadable_key;
    bool m_save_owed = false;
};

} // namespace vexilo
