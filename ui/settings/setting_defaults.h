#pragma once
// The two sets of defaults the settings window knows, named once:
// - record_defaults: the settings record's own (AppSettings {}), whose AI texts are empty. The window's
//   properties start at these until the application pushes the loaded settings, and a control, caption or
//   choice is marked while what it shows differs from them.
// - deployment_defaults(): the same with the AI endpoint and key this build ships with
//   (AppSettings::defaults()), what a fresh install saves; the AI texts count as custom while they differ
//   from these.

#include "src/settings/app_settings.h"

namespace vexilo::settings {

inline constexpr AppSettings record_defaults {};

inline const AppSettings& deployment_defaults()
{
    static const AppSettings settings = AppSettings::defaults();
    return settings;
}

} // namespace vexilo::settings
