#pragma once
// A real window on the Win32 backend for settings widgets: the counterpart of widget_window.h. A test
// declares the same kind of host component (a `globals` member first, then a WindowItem root and the
// widgets, and a place() that sets their properties); RealWidgetWindow builds it as the settings window is
// built (globals, every widget's init, the host's place(), the window adapter, every user_init), shows it
// at a fixed screen position and reads back what reached the screen, at points inside named items; for
// real keys and clicks it takes the foreground and drives the X server with xdotool.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/win32/owners.h"
#include "tests/support/screen_shot_win32.h"
#include "tests/toolkit/win32/pump.h"
#include "tests/ui/widget_host.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"
#include "toolkit/core/widget.h"
#include "toolkit/headless/test_driver.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"
#include "ui/window_globals.h"

namespace vexilo::testing {

// Channel by channel within `tolerance` (antialiasing and rounding in the renderer).
inline bool near_colour(toolkit::Color a, toolkit::Color b, int tolerance)
{
    return std::abs(int(a.red()) - int(b.red())) <= tolerance &&
        std::abs(int(a.green()) - int(b.green())) <= tolerance && std::abs(int(a.blue()) - int(b.blue())) <= tolerance;
}

template <typename Host>
class RealWidgetWindow {
public:
    explicit RealWidgetWindow(toolkit::PhysicalPoint screen_position)
    {
        auto built = build_widget_host<Host, toolkit::win32::Win32WindowAdapter>();
        rc = std::move(built.rc);
        host = built.host;
        adapter = std::move(built.adapter);
        adapter->set_position(screen_position);
        EXPECT_TRUE(adapter->window().show());
        show_frame();
    }
    ~RealWidgetWindow()
    {
        adapter.reset();
        rc = toolkit::ComponentRc();
    }
    RealWidgetWindow(const RealWidgetWindow&) = delete;
    RealWidgetWindow& operator=(const RealWidgetWindow&) = delete;

    Palette& palette() const { return *host->globals->palette; }
    toolkit::headless::TestDriver driver() const { return toolkit::headless::TestDriver(adapter->window()); }

    // Runs the loop's turns and has the window paint what they changed, straight away.
    void show_frame()
    {
        toolkit::test::pump();
        UpdateWindow(adapter->hwnd());
        GdiFlush();
    }

    // Makes the window the foreground window with the keyboard focus, for real keys.
    void take_foreground()
    {
        SetForegroundWindow(adapter->hwnd());
        SetFocus(adapter->hwnd());
        toolkit::test::pump();
    }
    // Runs the loop until `condition` holds; false when it still does not after `limit`.
    bool settle_until(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            toolkit::test::pump(1);
            Sleep(10);
        }
        return true;
    }
    // Runs an xdotool command after giving the window the X focus, so its keys arrive as real ones.
    bool xdotool(const std::string& command) const { return xdotool_to_window(adapter->hwnd(), command); }
    // A real left click at a point of the window (logical pixels).
    bool click_at(toolkit::LogicalPoint point) const
    {
        const float s = adapter->window().scale_factor();
        return xdotool("mousemove --window " + x11_window() + " " + std::to_string(int(point.x * s)) + " " +
                       std::to_string(int(point.y * s)) + " click 1");
    }

    // What the screen shows where the window's client area lies, read back in one copy.
    using ScreenShot = testing::ScreenShot;
    ScreenShot screen_shot() const
    {
        POINT origin { 0, 0 };
        ClientToScreen(adapter->hwnd(), &origin);
        const toolkit::PhysicalSize size = adapter->size();
        return screen_shot_at(origin, size.width, size.height);
    }

    // The colour a shot shows at `local`, a point in the named item's own coordinates (logical pixels);
    // none outside the shot or for an unknown name.
    std::optional<toolkit::Color> colour_at(const ScreenShot& shot, std::string_view item,
                                            toolkit::LogicalPoint local) const
    {
        const std::optional<toolkit::LogicalRect> rect = rect_of(item);
        if (!rect)
            return std::nullopt;
        return pixel(shot, rect->x + local.x, rect->y + local.y);
    }
    // Whether some pixel inside the named item shows `colour` within `tolerance`: the ink of a text.
    bool shows_inside(const ScreenShot& shot, std::string_view item, toolkit::Color colour, int tolerance) const
    {
        const std::optional<toolkit::LogicalRect> rect = rect_of(item);
        if (!rect)
            return false;
        const float scale = adapter->window().scale_factor();
        for (float y = rect->y; y < rect->y + rect->height; y += 1 / scale)
            for (float x = rect->x; x < rect->x + rect->width; x += 1 / scale)
                if (auto at = pixel(shot, x, y); at && near_colour(*at, colour, tolerance))
                    return true;
        return false;
    }

    toolkit::win32::Win32Backend backend;
    toolkit::ComponentRc rc;
    Host* host = nullptr;
    std::shared_ptr<toolkit::win32::Win32WindowAdapter> adapter;

private:
    std::string x11_window() const { return std::to_string(x11_window_of(adapter->hwnd())); }
    std::optional<toolkit::LogicalRect> rect_of(std::string_view item) const
    {
        if (!driver().find(item))
            return std::nullopt;
        return driver().rect_of(item);
    }
    // The pixel covering the logical point (x, y) of the window.
    std::optional<toolkit::Color> pixel(const ScreenShot& shot, float x, float y) const
    {
        const float scale = adapter->window().scale_factor();
        const float px = std::floor(x * scale), py = std::floor(y * scale);
        if (px < 0 || py < 0 || px >= float(shot.width) || py >= float(shot.height))
            return std::nullopt;
        return toolkit::Color::from_rgb(shot.pixels[std::size_t(py) * shot.width + std::size_t(px)]);
    }
};

} // namespace vexilo::testing
