#include "src/app/settings_form/settings_form.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexilo {
namespace {

void print_lines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        std::fputs((line + "\n").c_str(), stderr);
        std::fflush(stderr);
    }
}

// What the attempts of one save made so far: the record written last (first the window's settings) and
// what is to be told of the file read last.
struct SaveAttempts {
    AppSettings record;
    std::optional<SettingsLoad> told;
};

// The settings an attempt of the save writes: the file's when it was read again and holds valid settings,
// with the user's changes on top, taken over by the program first; else the last record, which is what
// the program shows (a retry that finds nothing new or no settings keeps a file taken over at an earlier
// attempt). Only the file read last is told, once the save is over: a file read at a retry replaces what
// was found before it (a half-written file read whole at the retry was never replaced).
AppSettings settings_to_write(const SettingsFile& file, const SettingsSave& save,
                              const std::optional<SettingsLoad>& again, SaveAttempts& made)
{
    if (!again)
        return made.record;
    made.told.reset();
    // A read owed since a passing failure that fails again is no news; anything else is told as at start.
    if (!again->failure || again->changed_on_disk)
        made.told = *again;
    if (again->failure)
        return made.record; // the save keeps the file aside, then writes the settings the program shows
    made.record =
        with_users_changes(again->settings.normalized(), save.settings, save.changed | file.unwritten_changes());
    if (save.take_over)
        save.take_over(made.record);
    return made.record;
}

} // namespace

SettingsFileWriter settings_file_writer(std::shared_ptr<SettingsFile> file)
{
    return [file = std::move(file)](const SettingsSave& save) -> Status {
        if (!file)
            return make_error("no settings file");
        SaveAttempts made { .record = save.settings };
        Status saved = file->save_after_reread(
            [&](const std::optional<SettingsLoad>& again) { return settings_to_write(*file, save, again, made); },
            save.changed);
        // Told once the save is over, so that a file kept aside is said to be replaced only when it was.
        if (made.told)
            print_lines(settings_reread_report(*made.told, saved.has_value()));
        // A failure the user was told of at the save before (the file is still read-only) is not told
        // again at every change; the file still owes the save.
        if (!saved && file->save_failure_repeats())
            return {};
        return saved;
    };
}

void save_owed_settings_form(const SettingsWindowWeak& settings, const std::shared_ptr<SettingsFile>& file,
                             SettingsTakeOver take_over)
{
    if (!file || !file->save_owed())
        return;
    if (const std::optional<SettingsWindow> window = settings_window_upgrade(settings))
        save_settings_form(*window, settings_file_writer(file), {}, std::move(take_over));
}

} // namespace vexilo
