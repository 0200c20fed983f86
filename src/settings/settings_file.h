#pragma once
// SettingsFile: the settings file of one run, loaded at start-up, saved after every change and read again
// before a save when someone else changed it, so that neither what the program could not read nor what was
// written into the file meanwhile is lost by a save.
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
// - The program remembers what it last read from the file or wrote to it (its size, its write time and a
//   hash of its bytes). Before every save the file's bytes are read and compared with those (only a file
//   too large to read is judged by its size and write time), and the file is taken as read again (reread)
//   when it is no longer that: someone edited it by hand while the program runs, or a sync client brought
//   another copy. A size and write time that stayed the same prove nothing: FAT and exFAT keep write
//   times in two-second steps, so an edit of the same size soon after a write keeps its time, and a
//   network share may answer from attributes it cached. Valid settings are
//   handed back to be taken over with the user's changes on top; a file that is not valid settings is
//   kept by the save as an unreadable one is. A file that failed to load for a passing cause (held past the
//   wait, out of reach, an I/O error), not for what it holds, is read again before each save in the same
//   way until it reads or is replaced; one that reads then is taken, and nothing is kept aside; only one
//   still unreadable is kept. A file deleted while the program runs is written anew by the next save.
// - A file that another program holds (a sync client writing it, a scanner reading it) is read, and
//   replaced, again for a short while before the load or the save fails. A replace that had to wait
//   looks at the file again before each new try: a file its holder wrote meanwhile is read again, and
//   its settings are written with the user's changes on top instead, within the same while. Before a
//   save, a file that its holder still keeps from being read after that while, and whose size and write
//   time are those the program knows, is no unreadable file: it is neither kept aside nor told, and the
//   replace's looks after each wait read its bytes.
// - A read-only file, or one whose replacing is refused though no program holds it, fails the save at
//   once, without that wait.
// - No save writes more than a start reads (settings_file_size_limit): the texts are written bounded
//   (settings_json.h), and a file that would still be larger is not written.
// - A failed save leaves a save owed until one succeeds, with the user's changes it carried; the program
//   makes it at quit and when the session ends.
//
// The file operations are Windows only (settings_file_win32.cpp); the rest is portable. Load runs on the
// main thread before the UI thread saves; both are the same thread in the program, never at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/base/error.h"
#include "src/settings/app_settings.h"
#include "src/settings/setting_set.h"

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

// A hash of a file's bytes: what tells a file someone rewrote from the one the program read or wrote.
std::uint64_t settings_bytes_hash(std::string_view bytes);

// What the program last read from the file or wrote to it.
struct SettingsFileStamp {
    std::uint64_t size = 0;
    std::uint64_t write_time = 0;                     // the file system's last write time (FILETIME units)
    std::optional<std::uint64_t> hash = std::nullopt; // none: the bytes were not read (a file too large to load)

    bool operator==(const SettingsFileStamp&) const = default;
};

struct SettingsLoad {
    // As loaded, or the defaults when the file could not be loaded.
    AppSettings settings = AppSettings::defaults();
    // Why the file could not be loaded.
    std::optional<Error> failure;
    // Where the first save keeps the file that could not be loaded, or why it cannot.
    std::optional<Result<std::filesystem::path>> keep_as;
    // The stored API key cannot be unprotected here.
    bool stored_key_unreadable = false;
    // Read again because the file was no longer what the program last read or wrote (not a read owed
    // since a failure for a passing cause, whose failing again is no news).
    bool changed_on_disk = false;
};

// The lines a load leaves on standard error, each without its line feed: "failed to load portable
// settings: " with the chain and what becomes of the file, and one line for a stored key that cannot be
// read (never the key or its stored text).
std::vector<std::string> settings_load_report(const SettingsLoad& load);
// The same for a file read again before a save, told once that save is over: one that fails was kept
// aside and replaced when the save went through (`replaced`), and is kept before the next save that goes
// through replaces it when it did not.
std::vector<std::string> settings_reread_report(const SettingsLoad& load, bool replaced);

// The record a save writes, made from what reading the file again found (SettingsFile::reread's answer):
// the file's valid settings with the user's changes on top, or the program's own settings (at a retry,
// those of the record made last, which the program took over).
using SettingsRecordMaker = std::function<AppSettings(const std::optional<SettingsLoad>& again)>;

class SettingsFile {
public:
    // A path that failed to resolve makes every load and save fail with its error. Without calls, the
    // system's.
    explicit SettingsFile(Result<std::filesystem::path> path, std::shared_ptr<const SettingsFileCalls> calls = {});

    const Result<std::filesystem::path>& path() const { return m_path; }

    // The file's settings (AppSettings::load's rules: a missing file gives the defaults), remembering what
    // a save must keep.
    SettingsLoad load();

    // The file's settings when it is no longer what this program last read from it or wrote to it (its
    // bytes are compared whatever its size and write time say, unless it is too large to read), or when
    // a read is owed since it failed for a passing cause; nothing when neither (or when the file is gone:
    // the next save writes it anew). A file that another program holds is waited for as at start; one
    // still held after that, of the size and write time the program knows, gives nothing (the save's
    // replace waits for its holder and reads it then). An owed read is tried once, without waiting (it
    // comes at every change). Valid settings are what the
    // program knows of the file from now on (a stored key in them that cannot be unprotected is kept as
    // at load); a file that fails is kept by the next save, and read again before the next save only
    // while its cause is a passing one.
    std::optional<SettingsLoad> reread();

    // Writes the record: first keeps a file that could not be loaded, and writes a kept stored key in
    // place of a stand-in key. The file is kept until a replace after the keeping succeeds. `changed` are
    // the user's changes that the record carries: a failed save keeps them owed (unwritten_changes).
    Status save(const AppSettings& settings, const SettingSet& changed = {});
    // reread, then save of the record `make` gives for what it found. A replace that had to wait for a
    // holder of the file and finds the file written meanwhile writes nothing: the file is read again and
    // the record made again from what that finds (the maker's last record when nothing new), the tries
    // of that wait shared (held_file_attempts in all).
    Status save_after_reread(const SettingsRecordMaker& make, const SettingSet& changed = {});

    // The user's changes of the saves that failed since the last one that went through.
    const SettingSet& unwritten_changes() const { return m_unwritten; }
    // The last save failed (or none succeeded since one failed).
    bool save_owed() const { return m_save_owed; }
    // The last save failed just as the one before it, for a reason that lasts until someone changes the
    // file (it is read-only): the user knows it already.
    bool save_failure_repeats() const { return m_failure_repeats; }

private:
    // What the program last found at the path.
    enum class Seen {
        unknown, // not read yet, or the last read failed for a passing cause: read before the next save
        nothing,
        folder,
        file, // m_stamp tells which bytes
    };

    // What one write of a record came to.
    struct Written {
        Status status;
        bool lasting = false;           // a failure that stays until someone changes the file
        bool written_meanwhile = false; // nothing written: the file's holder wrote it while the replace waited
    };

    // reread, trying a held file while `tries` are left (each try at a held file takes one).
    std::optional<SettingsLoad> reread_trying(int& tries);
    // Reads the file at the path (which resolved) into the load, trying a held file while `tries` are left,
    // and notes what a save must keep, whether the file is read again before it and what was found. True
    // when the bytes read are the ones the program knew already.
    bool read_into(SettingsLoad& out, int& tries);
    // Keeps a file that could not be loaded, then replaces the file with the record, trying a held file
    // while `tries` are left; with `look_again`, a replace that waited gives up when the file was written
    // meanwhile.
    Written write(const AppSettings& settings, int& tries, bool look_again);
    // Whether the file is no longer what the program last read or wrote, as one look without waiting
    // tells (false when it cannot tell).
    bool written_since_known() const;
    // The bookkeeping of a save that is over: what stays owed and whether a failure repeats.
    Status finish_save(Written written, const SettingSet& changed);

    Result<std::filesystem::path> m_path;
    std::shared_ptr<const SettingsFileCalls> m_calls;
    std::optional<std::string> m_lasting_failure; // the last save's, while it lasts
    bool m_keep_before_save = false;
    Seen m_seen = Seen::unknown;
    std::optional<SettingsFileStamp> m_stamp; // of the bytes last read or written
    SettingSet m_unwritten;
    std::optional<std::string> m_unreadable_key;
    bool m_save_owed = false;
    bool m_failure_repeats = false;
};

} // namespace vexilo
