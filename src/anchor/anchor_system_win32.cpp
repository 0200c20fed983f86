/*
 * Fills the anchor providers' call table with lambdas that forward to the free functions of the
 * same names and to the engine clock. The lambdas capture nothing, so copies of the table share no
 * state of their own.
 */
#include "src/anchor/anchor_system.h"

#include <windows.h>

#include "src/win32/display.h"
#include "src/win32/window_queries.h"

namespace vexilo {

AnchorSystem win32_anchor_system()
{
    AnchorSystem system;
    system.foreground_window_rect = [] { return vexilo::foreground_window_rect(); };
    system.monitor_info_for_rect = [](const ScreenRect& rect) { return vexilo::monitor_info_for_rect(rect); };
    system.caret_rect = [] { return vexilo::caret_rect(); };
    system.load_last_click = [] { return vexilo::load_last_click(); };
    system.left_button_down = [] { return vexilo::left_button_down(); };
    system.cursor_position = [] { return vexilo::cursor_position(); };
    system.now = [] { return EngineClock::now(); };
    return system;
}

} // namespace vexilo
