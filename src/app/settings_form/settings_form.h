#pragma once
// The settings form: the whole settings window read back into AppSettings with the save-time clamps, and
// written to the settings file. The settings window is the editing copy of the settings, so every change
// rewrites the file from it. UI thread only, where the window lives.
//
// The AI texts go through ai_endpoint.h: each is saved without its surrounding white space, a blank base
// URL as the deployment's endpoint, and a blank key as the deployment's key only while the base URL is the
// deployment's endpoint (that key never goes to a server the user chose). The fields keep the texts as
// typed.

#include <functional>
#include <memory>

#include "src/base/error.h"
#include "src/settings/app_settings.h"
#include "src/settings/settings_file.h"
#include "ui/settings_window.h"

namespace vexilo {

// Writes a settings record somewhere (the settings file in the program, a recorder in tests).
using SettingsFileWriter = std::function<Status(const AppSettings&)>;

// Every key from the window's properties: numbers clamped as AppSettings::normalized does, the legacy
// mouse anchor switch always false, the AI texts as above.
AppSettings read_settings_form(const SettingsWindow& window);

// read_settings_form, then write. A failure is one line on standard error, "failed to save portable
// settings: " and the whole chain; the program goes on, and the next change (or the quit) tries again.
void save_settings_form(const SettingsWindow& window, const SettingsFileWriter& write);
// The line a failed save leaves on standard error: "failed to save portable settings: " and the chain.
void report_settings_save_failure(const Error& error) noexcept;
// save_settings_form when the window still exists; otherwise nothing.
void save_settings_form_if_open(const SettingsWindowWeak& settings, const SettingsFileWriter& write);

// The writer of the run's settings file (SettingsFile::save). Its failure is what the user is told: a
// save that fails just as the one before, for a reason that lasts (a read-only file), comes back as
// success, so that the line is written once while the file stays so; the file still owes the save
// (SettingsFile::save_owed). Windows only, like the settings file (defined in settings_form_win32.cpp).
SettingsFileWriter settings_file_writer(std::shared_ptr<SettingsFile> file);
// save_settings_form_if_open to the settings file when its last save failed, so that a change whose save
// failed is not lost at quit. Windows only.
void save_owed_settings_form(const SettingsWindowWeak& settings, const std::shared_ptr<SettingsFile>& file);

} // namespace vexilo
