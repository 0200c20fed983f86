#pragma once
// The window operations of display.h for a toolkit window: each takes the Win32 handle behind the window
// and forwards to the HWND form. A toolkit window without a native window yet (or one whose backend is
// not Win32) gives no handle: the operations then do nothing and report no error, the DPI scale is
// absent and display_diagnostics holds only the system metrics. UI thread only.

#include <windows.h>

#include <optional>

#include "src/base/error.h"
#include "src/model/display_diagnostics.h"
#include "toolkit/core/window.h"

namespace vexilo {

// The HWND behind the window; absent when the adapter reports none or the value is not a live window.
std::optional<HWND> native_window_handle(const toolkit::Window& window);

std::optional<float> dpi_scale_for_window(const toolkit::Window& window);
DisplayDiagnostics display_diagnostics(const toolkit::Window& window);
void bring_window_to_front(const toolkit::Window& window);
bool is_window_maximized(const toolkit::Window& window);
void restore_maximized_window(const toolkit::Window& window);
void set_window_corner_preference(const toolkit::Window& window);
Status set_window_icon(const toolkit::Window& window);
Status make_tool_window(const toolkit::Window& window);

} // namespace vexilo
