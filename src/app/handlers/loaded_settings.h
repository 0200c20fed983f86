#pragma once
// A loaded settings record applied to the running program: the pushes with which start-up fills both
// windows, and a settings file that is read again before the first save (one that could not be read at
// start for a passing cause) taken over as start-up takes a loaded file, with the user's changes since
// start on top. UI thread only.

#include "src/app/handlers/handler_env.h"
#include "src/settings/app_settings.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

namespace vexilo {

// Pushes every start-up value into the settings window, then the theme's colours into its palette.
void push_settings_into_settings_window(const SettingsWindow& window, const AppSettings& values);

// Pushes the appearance into the overlay window: opacity, theme, radius, stroke, status bar, font.
void push_appearance_into_overlay(const OverlayWindow& overlay, const AppSettings& values);

// The file's settings with the user's changes since start-up on top: a setting whose value in the window
// read back (form) differs from the one read back at start (start_form) keeps the window's value, every
// other one takes the file's. While the automatic height is on, the panel height is the program's own
// measure of the text, not a change of the user's.
AppSettings with_changes_since_start(const AppSettings& file, const AppSettings& start_form, const AppSettings& form);

} // namespace vexilo
