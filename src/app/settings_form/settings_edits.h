#pragma once
// SettingsEdits: which settings the user changed in the settings window since the last save. A save
// writes the window's value of these over a settings file that was edited by hand meanwhile, and the
// file's value of every other setting (settings_form.h).
//
// A setting counts as changed when the window shows it otherwise than at the last save, or when a
// handler named it (its own setting, or those a Reset puts back), even when its value came out the same:
// a setting changed and changed back between two writes, or reset to the value it had, is still the
// user's choice. What the window shows after start-up filled it, or after a settings file read again was
// taken over, is no change of the user's. UI thread only.

#include "src/settings/app_settings.h"
#include "src/settings/setting_set.h"
#include "ui/settings_window.h"

namespace vexilo {

class SettingsEdits {
public:
    // `shown`: the window read back (read_settings_window) as start-up filled it.
    explicit SettingsEdits(AppSettings shown) : m_shown(std::move(shown)) {}

    // A handler is about to change these settings.
    void name(const SettingSet& settings) { m_named |= settings; }
    // The settings changed since the last call (or since start-up, or the last take-over): those named,
    // and those the window shows otherwise than then.
    SettingSet take_changes(const SettingsWindow& window);
    // The window now shows a settings file read again: its values are the file's, not the user's changes.
    void taken_over(const SettingsWindow& window);

private:
    AppSettings m_shown;
    SettingSet m_named;
};

} // namespace vexilo
