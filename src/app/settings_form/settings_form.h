#pragma once
// The settings form: the whole settings window read back into AppSettings with the save-time clamps, and
// written to the settings file. The settings window is the editing copy of the settings, so every change
// rewrites the file from it, and only the settings the user changed since the last save count as the
// user's: a settings file edited by hand (or brought by a sync client) while the program runs is read
// again by the writer before it writes, and its settings are taken over with those changes on top.
// UI thread only, where the window lives.
//
// The AI texts go through ai_endpoint.h: each is saved without its surrounding white space, a blank base
// URL as the deployment's endpoint, and a blank key as the deployment's key only while the base URL is the
// deployment's endpoint (that key never goes to a server the user chose). The fields keep the texts as
// typed.

#include <functional>
#include <memory>

#include "src/base/error.h"
#include "src/settings/app_settings.h"
#include "src/settings/setting_set.h"
#include "src/settings/settings_file.h"
#include "ui/settings_window.h"

namespace vexilo {

// Puts settings read again from the file (with the user's changes on top) into the running program:
// both windows, the shared cells and, through them, the worker.
using SettingsTakeOver = std::function<void(const AppSettings& values)>;

// One save: the settings window read back, the settings the user changed since the last save (a setting
// changed and changed back, or put back by a Reset, counts), and how the program takes over a file that
// was read again.
struct SettingsSave {
    AppSettings settings;
    SettingSet changed;
    SettingsTakeOver take_over;
};

// Writes a save somewhere (the settings file in the program, a recorder in tests).
using SettingsFileWriter = std::function<Status(const SettingsSave&)>;

// Every setting as the window's properties show it: no clamp, the AI texts as typed. What tells which
// settings the user changed.
AppSettings read_settings_window(const SettingsWindow& window);

// Every key from the window's properties: numbers clamped as AppSettings::normalized does, the legacy
// mouse anchor switch always false, the AI texts as above.
AppSettings read_settings_form(const SettingsWindow& window);

// The settings a save writes over a file that holds `file` (valid settings, brought into range): the
// file's, but for the user's changes, which keep the form's values. While the form's automatic height is
// on, its panel height is the program's own measure of the text, not a change of the user's.
AppSettings with_users_changes(const AppSettings& file, const AppSettings& form, const SettingSet& changed);

// read_settings_form, then write, with the user's changes and the take-over. A failure is one line on
// standard error, "failed to save portable settings: " and the whole chain; the program goes on, and the
// next change (or the quit) tries again.
void save_settings_form(const SettingsWindow& window, const SettingsFileWriter& write, const SettingSet& changed,
                        SettingsTakeOver take_over);
// The line a failed save leaves on standard error: "failed to save portable settings: " and the chain.
void report_settings_save_failure(const Error& error) noexcept;

// The writer of the run's settings file: before each save the file is read again when it is no longer
// what the program last read or wrote (SettingsFile::save_after_reread), and again when its holder wrote
// it while the save waited to replace it. Valid settings are taken over (the save's take-over) with the
// user's changes on top, those of the save and of saves that failed before it, and written so; a file
// that is not valid settings is kept aside by the save (one line on standard error, once the save is
// over: it says the file was replaced only when it was). A read again that finds nothing new, or no
// settings, writes the settings taken over last (the window's before any); only the file read last is
// told. Its failure is what the user is told: a save
// that fails just as the one before, for a reason that lasts (a read-only file), comes back as success,
// so that the line is written once while the file stays so; the file still owes the save
// (SettingsFile::save_owed). Windows only, like the settings file (defined in settings_form_win32.cpp).
SettingsFileWriter settings_file_writer(std::shared_ptr<SettingsFile> file);
// The window saved through the settings file's writer when its last save failed, so that a change whose
// save failed is not lost at quit or when the session ends. A file read again is taken over as a
// handler's save takes it (`take_over`): the session's end may be cancelled, and the run then goes on
// from what the file holds. Windows only.
void save_owed_settings_form(const SettingsWindowWeak& settings, const std::shared_ptr<SettingsFile>& file,
                             SettingsTakeOver take_over);

} // namespace vexilo
