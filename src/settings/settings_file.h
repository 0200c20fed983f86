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
// - A file that is there but cannot be examined (a share or a USB stick gone for a moment) fails to load
//   and is kept in the same way; only "file not found" and "path not found" mean that there is no file.
// - A file that failed to load for a passing cause (held past the wait, out of reach, an I/O error), not
//   for what it holds, is read again before the first save (reread): one that reads then is taken, and
//   nothing is kept aside; only one still unreadable is kept.
// - A file that another program holds (a sync client writing it, a scanner reading it) is read, and
//   replaced, again for a short while before the load or the save fails.
// - A read-only file, or one whose replacing is refused though no program holds it, fails the save at
//   once, without that wait.
// - No save writes more than a start reads (settings_file_size_limit): the texts are written bounded
//   (settings_json.h), and a file that would still be larger is not written.
// - A failed save leaves a save owed until one succeeds; the program makes it at quit.
//
// The file operations are Windows only (settings_file_win32.cpp); the rest is portable. Load runs on the
// main thread before the UI thread saves; both are the same thread in the program, never at once.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/base/error.h"
#include "src/settings/app_settings.h"

namespace vexilo {

// A larger file is not read at all: it cannot be the settings.
inline constexpr std::uintmax_t settings_file_size_limit = 1024 * 1024;

// A file another program holds is tried this many times, this far apart (about half a second in all),
// before a load or a save gives up on it.
inline constexpr int held_file_attempts = 50;
inline constexpr unsigned held_file_pause_ms = 10;

struct SettingsFileCalls; // settings_file_calls_win32.h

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
    // A path that failed to resolve makes every load and save fail with its error. Without calls, the
    // system's.
    explicit SettingsFile(Result<std::filesystem::path> path, std::shared_ptr<const SettingsFileCalls> calls = {});

    const Result<std::filesystem::path>& path() const { return m_path; }

    // The file's settings (AppSettings::load's rules: a missing file gives the defaults), remembering what
    // a save must keep.
    SettingsLoad load();

    // Reads the file again, once and without waiting for a holder, when the load failed for a passing
    // cause and no save has replaced it yet; nothing when no read is owed. A file that reads now is no
    // longer kept by the next save (a stored key in it that cannot be unprotected is kept as at load);
    // one that still fails stays kept, and is read again before the next save only while its cause is
    // a passing one.
    std::optional<SettingsLoad> reread();

    // Writes the record: first keeps a file that could not be loaded, and writes a kept stored key in
    // place of a stand-in key. The file is kept until a replace after the keeping succeeds.
    Status save(const AppSettings& settings);

    // The last save failed (or none succeeded since one failed).
    bool save_owed() const { return m_save_owed; }
    // The last save failed just as the one before it, for a reason that lasts until someone changes the
    // file (it is read-only): the user knows it already.
    bool save_failure_repeats() const { return m_failure_repeats; }

private:
    // Reads the file at the path (which resolved) into the load, trying a held file `attempts` times, and
    // notes what a save must keep and whether the file is read again before it.
    void read_into(SettingsLoad& out, int attempts);

    Result<std::filesystem::path> m_path;
    std::shared_ptr<const SettingsFileCalls> m_calls;
    std::optional<std::string> m_lasting_failure; // the last save's, while it lasts
    bool m_keep_before_save = false;
    bool m_reread_before_save = false;
    std::optional<std::string> m_unreadable_key;
    bool m_save_owed = false;
    bool m_failure_repeats = false;
};

} // namespace vexilo
