#pragma once
// The settings' own properties and controls, set up from the rows of the settings list alone
// (public_interface.h): every property starts at the setting's default, and every control is wired by its
// kind, so that a control the list names cannot be left half-wired:
// - a switch is marked while its state differs from the default and raises its callback on every flip;
// - a slider spans the setting's range and raises its callback with each value it produces, unrounded;
// - a text field raises its callback with the whole text on every edit and on Enter, the test input on
//   every edit.
// A root property's buttons, and what a region shows beside a control (captions, muting, placeholders),
// belong to the region. UI thread only.

#include "ui/settings/settings_window_inner.h"

namespace vexilo::settings {

// Runs after the widgets' init and before the regions' set-up.
void set_up_setting_controls(SettingsWindowInner& window);

} // namespace vexilo::settings
