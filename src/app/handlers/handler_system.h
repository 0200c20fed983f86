#pragma once
// What the settings window's handlers ask of the system beyond the two windows' own properties: the
// settings file, the Win32 side of the settings window (cursor, maximised state, corners, bringing it to
// the front, its native handle) and the overlay window's Win32 sizing. The program fills it with the
// real calls (win32_settings_handler_system); tests pass their own. An empty function is skipped (it
// answers nothing: no cursor, not maximised, no handle, no work area). UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "src/app/settings_form/settings_form.h"
#include "src/model/screen_point.h"
#include "src/overlay/overlay_view.h"
#include "src/overlay/placement_seams.h"
#include "toolkit/core/window.h"
#include "ui/overlay_window.h"

namespace vexilo {

struct SettingsHandlerSystem {
    // Writes the settings read back from the window, with the user's changes and the take-over of a file
    // read again; each save calls it once.
    SettingsFileWriter write_settings;

    // The settings window's toolkit window.
    std::function<std::optional<ScreenPoint>()> cursor_position;
    // Where the pointer was when the input being handled was sent: behind a busy queue the cursor has
    // moved on since. Without an answer the drag starts from cursor_position.
    std::function<std::optional<ScreenPoint>()> input_position;
    std::function<bool(const toolkit::Window&)> is_maximized;
    std::function<void(const toolkit::Window&)> restore_from_maximized;
    std::function<void(const toolkit::Window&)> set_rounded_corners;
    std::function<void(const toolkit::Window&)> bring_to_front;
    // The window's native handle as an integer; 0 when it has none.
    std::function<std::uintptr_t(const toolkit::Window&)> native_handle;

    // The overlay window.
    std::function<void(const OverlayWindow&, const OverlayView&)> apply_view;
    std::function<void(const OverlayWindow&)> fit_window;
    std::function<void(const OverlayWindow&)> resize_window_to_panel;
    // The largest automatic panel height on the overlay's monitor for a panel of a logical width.
    std::function<std::int32_t(const OverlayWindow&, std::int32_t width, bool debug_visible, bool unlimited_lines)>
        available_text_height;
    // Text measuring for the height estimate while the overlay has laid out nothing yet.
    PlacementSeams placement;
};

// The real calls: the run's settings file, the thin Win32 layer and the overlay window's operations.
// The saves go through one SaveCoalescer per settings file (save_coalescer.h), shared by every system
// made for that file, its pending save written on the UI thread's timer. Windows only (defined in
// handler_system_win32.cpp), on the UI thread.
SettingsHandlerSystem win32_settings_handler_system(std::shared_ptr<SettingsFile> settings_file);
// Writes the settings file's pending save now, if there is one: at the end of the run and when Windows
// asks whether the session may end. UI thread.
void flush_settings_saves(const std::shared_ptr<SettingsFile>& settings_file);

} // namespace vexilo
