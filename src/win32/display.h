#pragma once
// Monitors, DPI scale, a display-configuration fingerprint and the few Win32 touches the program gives
// its own windows.
//
// The monitor and DPI queries are stateless and may run on any thread; a failed call gives an absent
// result (callers then use their own fallback area, or a scale of 1). The window operations and
// display_diagnostics act on a window of the calling thread (the UI thread); a null window means "not
// created yet": they then do nothing and report no error. DPI functions missing on older systems are
// looked up at run time and replaced by the device context's DPI.

#include <windows.h>

#include <optional>

#include "src/base/error.h"
#include "src/model/display_diagnostics.h"
#include "src/model/screen_rect.h"

namespace vexilo {

// The nearest monitor (largest intersection, else nearest) to a non-empty rectangle.
std::optional<HMONITOR> monitor_from_rect(const ScreenRect& rect);
// The monitor's work area; "GetMonitorInfoW failed" when it cannot be read.
Result<ScreenRect> monitor_work_area(HMONITOR monitor);
// The monitor's effective DPI / 96; absent when it cannot be read or is 0.
std::optional<float> dpi_scale_for_monitor(HMONITOR monitor);

// The work area of the monitor nearest the rectangle, as reported (even when empty).
std::optional<ScreenRect> monitor_info_for_rect(const ScreenRect& rect);
std::optional<float> dpi_scale_for_rect(const ScreenRect& rect);
std::optional<float> dpi_scale_for_window(HWND window);

// Always produced; what cannot be read stays 0 (a null window gives only the five system metrics).
DisplayDiagnostics display_diagnostics(HWND window);

// Restores and raises the window; results are ignored.
void bring_window_to_front(HWND window);
// Whether the window is maximised (a null window is not).
bool is_window_maximized(HWND window);
// Gives a maximised window its normal size and place back; any other window is left as it is.
void restore_maximized_window(HWND window);
// Asks the desktop window manager for rounded corners; the result is ignored.
void set_window_corner_preference(HWND window);
// The application icon as the window's big, small and second small icon.
Status set_window_icon(HWND window);
// Turns the window into a tool window without a taskbar button, without activating it; a visible window
// stays visible, also when the change fails.
Status make_tool_window(HWND window);

} // namespace vexilo
