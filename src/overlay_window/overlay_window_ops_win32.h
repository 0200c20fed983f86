#pragma once
// Putting an OverlayView on the screen and keeping the overlay window inside its monitor's work area.
//
// The overlay window is styled once (layered, click-through, never activated, topmost, a tool window
// without a taskbar button), moved with SetWindowPos without activation and put back at the top of the
// topmost windows at every placement (a window opened or raised since may cover it), and sized
// through the toolkit from logical sizes and the window's DPI scale (physical = to_physical). A hidden view
// only switches both faces off: the transparent window keeps its place and size and draws nothing.
// A missing native window or a failed system call is ignored everywhere except in style_overlay_window,
// which reports the system's error and leaves its guard unset so that the next call tries again.
// UI thread only.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "src/anchor/anchor_snapshot.h"
#include "src/base/error.h"
#include "src/base/relaxed_cell.h"
#include "src/model/screen_rect.h"
#include "src/overlay/overlay_view.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/window.h"
#include "ui/overlay_window.h"

namespace vexilo {

// Fills the window from the view, moves and sizes it, sets the status colour and fits it into the work
// area; a view showing neither face only sets the status line and switches both faces off.
void apply_view(const OverlayWindow& window, const OverlayView& view);

// While the panel is shown: the colour of an AI request that was sent, or that waits for its debounce.
void set_status_sending(const OverlayWindow& window);
void set_status_pending(const OverlayWindow& window);

// Moves a shown panel or dot, at its current size, beside the anchor (12 pixels below it, or above), then
// fits it.
void place_at_anchor(const OverlayWindow& window, const AnchorSnapshot& anchor);

// Shrinks the window to the work area of the monitor under its corner when it is larger (panel_width and
// panel_height then hold the shrunk logical size), sets its physical size and moves it inside. Nothing
// changes when no work area is found.
void fit_window(const OverlayWindow& window);

// Sets the physical size from panel_width and panel_height.
void resize_window_to_panel(const OverlayWindow& window);
// Sets the toolkit window's physical size for a logical size at the window's scale.
void set_window_size(const OverlayWindow& window, std::int32_t width, std::int32_t height);

// The largest auto panel height on the monitor under the window, for a panel of the given logical width.
std::int32_t available_text_height(const OverlayWindow& window, std::int32_t width, bool debug_visible,
                                   bool unlimited_lines);

// The one-time Win32 styling; guard is false until it succeeded (relaxed, UI thread). Does nothing once the
// guard is set, and succeeds without setting it while there is no native window yet.
Status style_overlay_window(const toolkit::Window& window, RelaxedCell<bool>& guard);

// Moves the native window to a physical position and shows it at the top of the topmost windows, without
// activating it; its size stays.
void move_overlay_window(const toolkit::Window& window, std::int32_t x, std::int32_t y);

// What moving the overlay asks of Win32: the real calls, or recorded ones in tests. A failed call is
// ignored.
struct OverlayStacking {
    // Whether a window that is already first steps behind the topmost windows before it is raised (under
    // Wine, so that the X server's stacking follows).
    bool step_down_when_first = false;
    std::function<HWND(HWND window)> first_window; // the first window of the z-order
    std::function<bool(HWND window, HWND insert_after, int x, int y, UINT flags)> set_window_pos; // size 0, 0
};
// The real calls; the step down only under Wine, detected once.
const OverlayStacking& win32_overlay_stacking();
void move_overlay_window(const OverlayStacking& system, HWND window, std::int32_t x, std::int32_t y);

// GetWindowRect of the native window when it succeeds and is not empty.
std::optional<ScreenRect> native_window_rect(const toolkit::Window& window);
// The physical top-left corner: of native_window_rect, else the toolkit's own position.
toolkit::PhysicalPoint window_position(const toolkit::Window& window);
// The window's DPI / 96 when it is known, finite and above 0.
std::optional<float> window_dpi_scale(const toolkit::Window& window);

} // namespace vexilo
