#pragma once
// The settings window of the real Vexilo.exe, as its end-to-end tests use it (Windows only; header-only):
// opened from the tray, points of its client area on screen and the pixels the screen shows there, real
// pointer input through the X server (a left click at a person's speed), and the settings file it writes.

#include <windows.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "src/appearance/rgba_color.h"
#include "tests/support/child_program_win32.h"
#include "tests/support/screen_shot_win32.h"
#include "tests/support/temp_folder_win32.h"
#include "tests/support/vexilo_program_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace vexilo::testing {

// A colour as the screen's pixels hold it: 0xrrggbb.
inline std::uint32_t rgb_of(RgbaColor c)
{
    return (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue;
}

// Real pointer input through the X server, as a user's: Wine answers the program's cursor queries from the
// X pointer, which input sent with SendInput does not always move first.
inline bool xdotool_pointer(const std::string& xdotool_commands) { return xdotool_anywhere(xdotool_commands); }

// The tray icon's click restores the settings window: it is no longer minimised and it is visible.
inline bool open_settings_from_tray(const ChildProgram& program, std::chrono::milliseconds patience)
{
    const HWND window = program_settings_window(program);
    return window != nullptr && click_program_tray_icon(program_tray_window(program)) &&
        wait_until([&] { return !IsIconic(window) && IsWindowVisible(window); }, patience);
}

// A point of a window's client area (logical pixels, which are physical ones at 96 DPI) on screen.
inline POINT client_to_screen(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    return client;
}

// What the screen shows at a point of the window's client area, as 0xrrggbb.
inline std::uint32_t client_pixel(HWND window, POINT client) { return screen_rgb(client_to_screen(window, client)); }

// Whether the settings window's title bar shows in `background` (the theme's background): the window is
// drawn in that theme.
inline bool title_bar_shows(HWND window, RgbaColor background)
{
    return client_pixel(window, { 500, 15 }) == rgb_of(background);
}

// Whether the window is what the screen shows at a point of its client area (and so what the pointer
// reaches there), not a window above it.
inline bool window_shown_at(HWND window, POINT client)
{
    const HWND under = WindowFromPoint(client_to_screen(window, client));
    return under != nullptr && GetAncestor(under, GA_ROOT) == window;
}

// A left click at a person's speed at a point of the window's client area, once nothing lies above the
// window there.
inline bool click_window_at(HWND window, POINT client, std::chrono::milliseconds patience)
{
    if (!wait_until([&] { return window_shown_at(window, client); }, patience)) {
        wchar_t class_name[64] = L"";
        const HWND under = WindowFromPoint(client_to_screen(window, client));
        GetClassNameW(GetAncestor(under, GA_ROOT), class_name, 64);
        std::fprintf(stderr, "no click at %ld,%ld: the window %s, and %ls lies there\n", client.x, client.y,
                     !IsWindow(window)              ? "is gone"
                         : !IsWindowVisible(window) ? "is hidden"
                                                    : "is shown",
                     under != nullptr ? class_name : L"no window");
        return false;
    }
    const POINT at = client_to_screen(window, client);
    return xdotool_pointer("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                           " sleep 0.06 mousedown 1 sleep 0.05 mouseup 1");
}

// The settings file as it is now, parsed (discarded when it is not JSON); read without keeping it open,
// so that the program can replace it.
inline nlohmann::json saved_settings(const std::filesystem::path& file)
{
    return nlohmann::json::parse(read_bytes(file), nullptr, false);
}

} // namespace vexilo::testing
