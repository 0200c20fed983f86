#include "src/app/state/fallback_anchors.h"

#include "src/win32/display.h"
#include "src/win32/window_queries.h"

namespace vexilo {

PointerAnchorSystem win32_pointer_anchor_system()
{
    PointerAnchorSystem system;
    system.cursor_position = []() -> Result<std::optional<ScreenPoint>> { return cursor_position(); };
    system.foreground_window_rect = []() -> Result<std::optional<ScreenRect>> { return foreground_window_rect(); };
    system.work_area_for = [](const ScreenRect& rect) { return monitor_info_for_rect(rect); };
    return system;
}

} // namespace vexilo
