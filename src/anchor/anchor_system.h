#pragma once
// The system calls of the anchor providers; win32_anchor_system() binds the real ones, tests script them.
// Portable.

#include <functional>
#include <optional>

#include "src/base/error.h"
#include "src/hotkey/input_counters.h"
#include "src/model/engine_clock.h"
#include "src/model/screen_point.h"
#include "src/model/screen_rect.h"

namespace vexilo {

struct AnchorSystem {
    std::function<std::optional<ScreenRect>()> foreground_window_rect;
    // The work area of the monitor nearest the rectangle; absent when none is found.
    std::function<std::optional<ScreenRect>(const ScreenRect&)> monitor_info_for_rect;
    // The Win32 caret of the foreground thread on the screen.
    std::function<Result<std::optional<ScreenRect>>()> caret_rect;
    // The mouse hook's latest left press.
    std::function<std::optional<LastClick>()> load_last_click;
    std::function<bool()> left_button_down;
    std::function<std::optional<ScreenPoint>()> cursor_position;
    std::function<EngineInstant()> now;
};

// The real calls (Windows only; defined in anchor_system_win32.cpp).
AnchorSystem win32_anchor_system();

} // namespace vexilo
