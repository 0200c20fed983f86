#pragma once
// The application's artwork in the executable's resources: the icon group (sizes 16 to 256) and the
// 1024 x 1024 PNG image used as the windows' icon and the settings window's logo. Any thread.

#include <windows.h>

#include <cstddef>
#include <span>

#include "src/base/error.h"

namespace vexilo {

// The shared icon of icon resource 1 at the system's icon size: never destroyed; every caller may load
// it again. "failed to get module handle" or "failed to load app icon".
Result<HICON> load_app_icon();

// The PNG bytes, which live as long as the process. "failed to get module handle" or "failed to find app
// image".
Result<std::span<const std::byte>> load_app_image();

} // namespace vexilo
