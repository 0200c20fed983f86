#pragma once
// A loaded settings record applied to the running program: the pushes with which start-up fills both
// windows, and a settings file read again before a save (edited by hand while the program runs, or one
// that could not be read at start for a passing cause) taken over as start-up takes a loaded file, with
// the user's changes on top (take_file_settings, handler_env.h). UI thread only.

#include "src/app/handlers/handler_env.h"
#include "src/settings/app_settings.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

namespace vexilo {

// Pushes every start-up value into the settings window, then the theme's colours into its palette.
void push_settings_into_settings_window(const SettingsWindow& window, const AppSettings& values);

// Pushes the appearance into the overlay window: opacity, theme, radius, stroke, status bar, font.
void push_appearance_into_overlay(const OverlayWindow& overlay, const AppSettings& values);

} // namespace vexilo
