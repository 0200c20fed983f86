#include "src/win32/display.h"

#include <dwmapi.h>

#include "src/base/system_error.h"
#include "src/icon/app_icon_win32.h"
#include "src/model/screen_geometry.h"
#include "src/win32/owners.h"

namespace vexilo {
namespace {

// mingw-w64's dwmapi.h predates the corner preference (Windows 11).
constexpr DWORD dwmwa_window_corner_preference = 33;
constexpr DWORD dwmwcp_round = 2;

ScreenRect to_screen_rect(const RECT& rect) { return ScreenRect::make(rect.left, rect.top, rect.right, rect.bottom); }

template <typename Function>
Function find_function(const wchar_t* module_name, const char* name)
{
    HMODULE module = GetModuleHandleW(module_name);
    if (!module)
        module = LoadLibraryW(module_name); // stays loaded for the process: the pointer is cached
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Windows 10 1607 and later.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
// Windows 8.1 and later (shcore).
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int mdt_effective_dpi = 0;

UINT window_dpi(HWND window)
{
    static const auto get_dpi_for_window = find_function<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (get_dpi_for_window)
        return get_dpi_for_window(window);
    WindowDc dc(window);
    if (!dc)
        return 0;
    const int dpi = GetDeviceCaps(dc.get(), LOGPIXELSX);
    return dpi > 0 ? static_cast<UINT>(dpi) : 0;
}

} // namespace

std::optional<HMONITOR> monitor_from_rect(const ScreenRect& rect)
{
    if (rect.is_empty())
        return std::nullopt;
    const RECT native { rect.left, rect.top, rect.right, rect.bottom };
    HMONITOR monitor = MonitorFromRect(&native, MONITOR_DEFAULTTONEAREST);
    if (!monitor)
        return std::nullopt;
    return monitor;
}

Result<ScreenRect> monitor_work_area(HMONITOR monitor)
{
    MONITORINFO info {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return std::unexpected(last_win32_error("GetMonitorInfoW failed"));
    return to_screen_rect(info.rcWork);
}

std::optional<float> dpi_scale_for_monitor(HMONITOR monitor)
{
    static const auto get_dpi_for_monitor = find_function<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    if (get_dpi_for_monitor) {
        if (FAILED(get_dpi_for_monitor(monitor, mdt_effective_dpi, &x, &y)))
            return std::nullopt;
    } else {
        // Without per-monitor DPI every monitor has the system DPI.
        WindowDc screen(nullptr);
        if (!screen)
            return std::nullopt;
        const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
        x = dpi > 0 ? static_cast<UINT>(dpi) : 0;
    }
    return dpi_scale_from_dpi(x);
}

std::optional<ScreenRect> monitor_info_for_rect(const ScreenRect& rect)
{
    const auto monitor = monitor_from_rect(rect);
    if (!monitor)
        return std::nullopt;
    auto area = monitor_work_area(*monitor);
    if (!area)
        return std::nullopt;
    return *area;
}

std::optional<float> dpi_scale_for_rect(const ScreenRect& rect)
{
    const auto monitor = monitor_from_rect(rect);
    if (!monitor)
        return std::nullopt;
    return dpi_scale_for_monitor(*monitor);
}

std::optional<float> dpi_scale_for_window(HWND window)
{
    if (!window)
        return std::nullopt;
    return dpi_scale_from_dpi(window_dpi(window));
}

DisplayDiagnostics display_diagnostics(HWND window)
{
    DisplayDiagnostics result;
    result.monitor_count = GetSystemMetrics(SM_CMONITORS);
    result.virtual_left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    result.virtual_top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    result.virtual_width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    result.virtual_height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (!window)
        return result;
    if (HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)) {
        MONITORINFO info {};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
            result.monitor_rect = to_screen_rect(info.rcMonitor);
            result.work_rect = to_screen_rect(info.rcWork);
        }
    }
    result.dpi = window_dpi(window);
    return result;
}

void bring_window_to_front(HWND window)
{
    if (!window)
        return;
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

bool is_window_maximized(HWND window) { return window && IsZoomed(window) != FALSE; }

void restore_maximized_window(HWND window)
{
    if (is_window_maximized(window))
        ShowWindow(window, SW_RESTORE);
}

void set_window_corner_preference(HWND window)
{
    if (!window)
        return;
    const DWORD preference = dwmwcp_round;
    DwmSetWindowAttribute(window, dwmwa_window_corner_preference, &preference, sizeof preference);
}

Status set_window_icon(HWND window)
{
    if (!window)
        return {};
    HICON icon = VX_TRY(load_app_icon());
    const auto lparam = reinterpret_cast<LPARAM>(icon);
    SendMessageW(window, WM_SETICON, ICON_BIG, lparam);
    SendMessageW(window, WM_SETICON, ICON_SMALL, lparam);
    SendMessageW(window, WM_SETICON, ICON_SMALL2, lparam);
    return {};
}

Status make_tool_window(HWND window)
{
    if (!window)
        return {};
    // The taskbar only notices the style change while the window is hidden.
    const bool was_visible = IsWindowVisible(window) != FALSE;
    if (was_visible)
        ShowWindow(window, SW_HIDE);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    SetWindowLongPtrW(window, GWL_EXSTYLE, (style & ~LONG_PTR { WS_EX_APPWINDOW }) | WS_EX_TOOLWINDOW);
    Status result;
    if (!SetWindowPos(window, nullptr, 0, 0, 0, 0,
                      SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED))
        result = std::unexpected(last_win32_error("failed to apply the tool window style"));
    // Shown again even when the frame update failed, so the window never vanishes; without activation,
    // so the user's window keeps the focus.
    if (was_visible)
        ShowWindow(window, SW_SHOWNA);
    return result;
}

} // namespace vexilo
