#include "src/win32/toolkit_window.h"

#include "src/win32/display.h"
#include "toolkit/core/window_adapter.h"

namespace vexilo {

std::optional<HWND> native_window_handle(const toolkit::Window& window)
{
    const std::uintptr_t raw = window.adapter().native_handle();
    if (raw == 0)
        return std::nullopt;
    HWND hwnd = reinterpret_cast<HWND>(raw);
    // A backend other than Win32 may hand out a value of its own kind.
    if (!IsWindow(hwnd))
        return std::nullopt;
    return hwnd;
}

namespace {

HWND handle_or_null(const toolkit::Window& window) { return native_window_handle(window).value_or(nullptr); }

} // namespace

std::optional<float> dpi_scale_for_window(const toolkit::Window& window)
{
    return dpi_scale_for_window(handle_or_null(window));
}

DisplayDiagnostics display_diagnostics(const toolkit::Window& window)
{
    return display_diagnostics(handle_or_null(window));
}

void bring_window_to_front(const toolkit::Window& window) { bring_window_to_front(handle_or_null(window)); }

bool is_window_maximized(const toolkit::Window& window) { return is_window_maximized(handle_or_null(window)); }

void restore_maximized_window(const toolkit::Window& window) { restore_maximized_window(handle_or_null(window)); }

void set_window_corner_preference(const toolkit::Window& window)
{
    set_window_corner_preference(handle_or_null(window));
}

Status set_window_icon(const toolkit::Window& window) { return set_window_icon(handle_or_null(window)); }

Status make_tool_window(const toolkit::Window& window) { return make_tool_window(handle_or_null(window)); }

} // namespace vexilo
