#include "src/overlay_window/overlay_window_ops_win32.h"

#include <windows.h>

#include <cmath>

#include "src/base/system_error.h"
#include "src/overlay/overlay_units.h"
#include "src/overlay/panel_size.h"
#include "src/overlay/placement.h"
#include "src/overlay/placement_seams.h"
#include "src/overlay/window_rules.h"
#include "src/win32/display.h"
#include "src/win32/toolkit_window.h"
#include "src/win32/window_queries.h"
#include "src/win32/wine_detection.h"

namespace vexilo {
namespace {

// The extended style bits the styling adds, and the one it removes.
constexpr LONG_PTR overlay_ex_style = WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;

const PlacementSeams& seams()
{
    static const PlacementSeams system = win32_placement_seams();
    return system;
}

// The window's own scale, else that of the monitor at its corner.
float scale_of(const toolkit::Window& native, toolkit::PhysicalPoint at)
{
    if (const std::optional<float> scale = window_dpi_scale(native))
        return *scale;
    return scale_at_point(seams(), at.x, at.y);
}

void set_physical_size(toolkit::Window& native, std::int32_t width, std::int32_t height)
{
    native.adapter().set_size(
        { static_cast<std::uint32_t>(std::max(width, 1)), static_cast<std::uint32_t>(std::max(height, 1)) });
}

} // namespace

void apply_view(const OverlayWindow& window, const OverlayView& view)
{
    window.set_status_line(view.status_line);
    if (!view.panel_visible && !view.dot_visible) {
        window.set_panel_visible(false);
        window.set_dot_visible(false);
        return;
    }
    window.set_panel_width(static_cast<float>(view.width));
    window.set_panel_height(static_cast<float>(view.height));
    move_overlay_window(overlay_window_get_window(window), view.x, view.y);
    set_window_size(window, view.width, view.height);
    window.set_panel_visible(view.panel_visible);
    window.set_dot_visible(view.dot_visible);
    window.set_dot_alert(view.dot_alert);
    window.set_anchor_summary(view.anchor_summary);
    window.set_translated_text(view.translated_text);
    window.set_text_bold(view.from_ai);
    window.set_status_color(view_status_color(view.provider, view.from_ai));
    window.set_debug_visible(view.debug_visible);
    fit_window(window);
}

void set_status_sending(const OverlayWindow& window)
{
    if (window.get_panel_visible())
        window.set_status_color(sending_status_color);
}

void set_status_pending(const OverlayWindow& window)
{
    if (window.get_panel_visible())
        window.set_status_color(pending_status_color);
}

void place_at_anchor(const OverlayWindow& window, const AnchorSnapshot& anchor)
{
    if (!window.get_panel_visible() && !window.get_dot_visible())
        return;
    const float scale = scale_for_rect(seams(), anchor.target);
    const std::int32_t width = to_physical(whole_logical_length(window.get_panel_width()), scale);
    const std::int32_t height = to_physical(whole_logical_length(window.get_panel_height()), scale);
    const toolkit::PhysicalPoint at = anchored_position(anchor, width, height);
    move_overlay_window(overlay_window_get_window(window), at.x, at.y);
    fit_window(window);
}

void fit_window(const OverlayWindow& window)
{
    toolkit::Window& native = overlay_window_get_window(window);
    const toolkit::PhysicalPoint at = window_position(native);
    const float scale = scale_of(native, at);
    const std::int32_t width = to_physical(whole_logical_length(window.get_panel_width()), scale);
    const std::int32_t height = to_physical(whole_logical_length(window.get_panel_height()), scale);
    const std::optional<ScreenRect> work = work_area_at_point(seams(), at.x, at.y);
    if (!work)
        return;
    const WindowBox fitted = fit_into_work_area({ at.x, at.y, width, height }, *work);
    if (fitted.width != width)
        window.set_panel_width(static_cast<float>(to_logical(fitted.width, scale)));
    if (fitted.height != height)
        window.set_panel_height(static_cast<float>(to_logical(fitted.height, scale)));
    // The pulse fits a shown overlay again and again: a size it has already costs nothing, where setting
    // it anew would go through the system's window moves each time.
    const toolkit::PhysicalSize size { static_cast<std::uint32_t>(std::max(fitted.width, 1)),
                                       static_cast<std::uint32_t>(std::max(fitted.height, 1)) };
    if (native.adapter().size() != size)
        set_physical_size(native, fitted.width, fitted.height);
    if (fitted.x != at.x || fitted.y != at.y)
        move_overlay_window(native, fitted.x, fitted.y);
}

void resize_window_to_panel(const OverlayWindow& window)
{
    set_window_size(window, whole_logical_length(window.get_panel_width()),
                    whole_logical_length(window.get_panel_height()));
}

void set_window_size(const OverlayWindow& window, std::int32_t width, std::int32_t height)
{
    toolkit::Window& native = overlay_window_get_window(window);
    const float scale = scale_of(native, window_position(native));
    native.adapter().set_size(physical_size(width, height, scale));
}

std::int32_t available_text_height(const OverlayWindow& window, std::int32_t width, bool debug_visible,
                                   bool unlimited_lines)
{
    const std::int32_t height = whole_logical_length(window.get_panel_height());
    const toolkit::PhysicalPoint at = window_position(overlay_window_get_window(window));
    const float scale = scale_at_point(seams(), at.x, at.y);
    std::optional<ScreenRect> work = work_area_at_point(seams(), at.x, at.y);
    if (!work)
        work = monitor_info_for_rect(box_rect(at.x, at.y, width, height));
    return max_text_height(logical_work_area(work.value_or(ScreenRect::zero()), scale),
                           debug_visible ? debug_strip_height : 0, unlimited_lines);
}

Status style_overlay_window(const toolkit::Window& window, RelaxedCell<bool>& guard)
{
    if (guard.load())
        return {};
    const std::optional<HWND> hwnd = native_window_handle(window);
    if (!hwnd)
        return {}; // not created yet: a later call styles it
    const LONG_PTR previous = GetWindowLongPtrW(*hwnd, GWL_EXSTYLE);
    // A failed write shows in the calls below or not at all; it is not an error of its own.
    SetWindowLongPtrW(*hwnd, GWL_EXSTYLE, (previous & ~LONG_PTR(WS_EX_APPWINDOW)) | overlay_ex_style);
    // The toolkit's per-pixel alpha survives this: its next update restores the layered mode it needs.
    if (!SetLayeredWindowAttributes(*hwnd, 0, 255, LWA_ALPHA))
        return std::unexpected(win32_cause(GetLastError()));
    if (!SetWindowPos(*hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW))
        return std::unexpected(win32_cause(GetLastError()));
    guard.store(true);
    return {};
}

const OverlayStacking& win32_overlay_stacking()
{
    static const OverlayStacking system {
        running_under_wine(),
        [](HWND window) { return GetWindow(window, GW_HWNDFIRST); },
        [](HWND window, HWND insert_after, int x, int y, UINT flags) {
            return SetWindowPos(window, insert_after, x, y, 0, 0, flags) != FALSE;
        },
    };
    return system;
}

void move_overlay_window(const OverlayStacking& system, HWND window, std::int32_t x, std::int32_t y)
{
    // Every placement puts the window back at the top of the topmost windows: a topmost window raised
    // later covers it otherwise. Under Wine a window mapped or raised later also covers it in the X server
    // while the Win32 z-order still has the overlay first, and a window that is already first takes
    // HWND_TOPMOST as no change at all (Wine then restacks nothing): there it first steps behind the
    // topmost windows, where it is still above every other one. Windows needs no such step, which would
    // restack the window twice per view and drop it below the other topmost windows for a moment.
    if (system.step_down_when_first && system.first_window(window) == window)
        system.set_window_pos(window, HWND_NOTOPMOST, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    system.set_window_pos(window, HWND_TOPMOST, x, y, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void move_overlay_window(const toolkit::Window& window, std::int32_t x, std::int32_t y)
{
    if (const std::optional<HWND> hwnd = native_window_handle(window))
        move_overlay_window(win32_overlay_stacking(), *hwnd, x, y);
}

std::optional<ScreenRect> native_window_rect(const toolkit::Window& window)
{
    const std::optional<HWND> hwnd = native_window_handle(window);
    if (!hwnd)
        return std::nullopt;
    return window_rect(*hwnd);
}

toolkit::PhysicalPoint window_position(const toolkit::Window& window)
{
    if (const std::optional<ScreenRect> rect = native_window_rect(window))
        return { rect->left, rect->top };
    return window.adapter().position();
}

std::optional<float> window_dpi_scale(const toolkit::Window& window)
{
    const std::optional<float> scale = dpi_scale_for_window(window);
    if (!scale || !std::isfinite(*scale) || *scale <= 0.0f)
        return std::nullopt;
    return scale;
}

} // namespace vexilo
