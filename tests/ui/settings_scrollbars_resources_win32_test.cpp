// The real settings window under the real event loop and clock: a wheel notch sent through the desktop's
// input over the general section scrolls it and shows its scrollbar on screen, and 600 ms later the
// scrollbar is gone from the screen again, with no timer left running. With VEXILO_SCREENSHOT_DIR set, the
// window's client area is saved there as settings_scrollbar_shown.bmp and settings_scrollbar_600ms.bmp, to
// look at.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/screen_shot_win32.h"
#include "tests/toolkit/win32/pump.h"
#include "tests/ui/real_settings_window_win32.h"
#include "tests/win32/test_window.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/window_adapter.h"
#include "ui/settings_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using testing::client_screen_shot;
using Shot = testing::ScreenShot;

// Saves a shot as a 32-bit bottom-up BMP in VEXILO_SCREENSHOT_DIR (a Unix path, reached through drive Z:).
void save(const Shot& shot, const std::string& name)
{
    const char* dir = std::getenv("VEXILO_SCREENSHOT_DIR");
    if (!dir || shot.pixels.empty())
        return;
    std::ofstream out("Z:" + std::string(dir) + "/" + name, std::ios::binary);
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(char((value >> (8 * i)) & 0xff));
    };
    const std::uint32_t data = std::uint32_t(shot.pixels.size() * 4);
    out.write("BM", 2);
    put(54 + data, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(std::uint32_t(shot.width), 4);
    put(std::uint32_t(shot.height), 4);
    put(1, 2);
    put(32, 2);
    put(0, 4);
    put(data, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (std::uint32_t y = shot.height; y-- > 0;)
        for (std::uint32_t x = 0; x < shot.width; ++x)
            put(shot.at(x, y), 4);
}

class SettingsScrollbarsWin32Test : public testing::RealSettingsWindowTest {
protected:
    SettingsScrollbarsWin32Test()
    {
        if (!window)
            return;
        hwnd = adapter->hwnd();
        adapter->set_position({ 40, 40 });
        EXPECT_TRUE(settings_window_show(*window).has_value());
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        show_frame();
    }
    SettingsWindowInner& w() const { return window->inner(); }
    toolkit::Window& toolkit_window() const { return adapter->window(); }
    void show_frame()
    {
        toolkit::test::pump();
        UpdateWindow(hwnd);
        GdiFlush();
    }
    // Runs the event loop by hand until the moment comes.
    void run_until(Clock::time_point moment)
    {
        while (Clock::now() < moment) {
            toolkit::test::pump(1);
            Sleep(5);
        }
        show_frame();
    }
    // The centre of a named item in client pixels.
    POINT client_centre(const char* name) const
    {
        const toolkit::LogicalRect r = toolkit_window().absolute_geometry(w().find(name).value_or(0));
        const float scale = toolkit_window().scale_factor();
        return { LONG((r.x + r.width / 2) * scale), LONG((r.y + r.height / 2) * scale) };
    }
    bool scrollbar_shown() const
    {
        return !toolkit_window().is_hidden(*w().find("general_scrollbar_thumb")) &&
            !toolkit_window().is_hidden(*w().find("general_scrollbar_track"));
    }
    bool any_timer_running() const
    {
        return w().general_scrollbar_timer.timer.running() || w().translate_scrollbar_timer.timer.running() ||
            w().appearance_scrollbar_timer.timer.running();
    }

    testing::ForegroundLock lock;
    HWND hwnd = nullptr;
};

TEST_F(SettingsScrollbarsWin32Test, WheelOverTheGeneralSectionShowsItsScrollbarAndItIsGone600MsLater)
{
    ASSERT_TRUE(window);
    // The thumb's centre at rest, which the thumb still covers after one notch (it moves by 48 x 0.316).
    const POINT probe = client_centre("general_scrollbar_thumb");
    const Shot before = client_screen_shot(hwnd);
    ASSERT_FALSE(before.pixels.empty()) << "the screen could not be read";
    ASSERT_FALSE(scrollbar_shown());

    POINT over = client_centre("general_scroll");
    ClientToScreen(hwnd, &over);
    SetCursorPos(over.x, over.y);
    toolkit::test::pump();
    INPUT notch {};
    notch.type = INPUT_MOUSE;
    notch.mi.dwFlags = MOUSEEVENTF_WHEEL;
    notch.mi.mouseData = DWORD(-WHEEL_DELTA); // one notch towards the user: the content moves up
    ASSERT_EQ(SendInput(1, &notch, sizeof(notch)), 1u);
    ASSERT_TRUE(testing::pump_until([&] {
        toolkit::test::pump(1);
        return w().general_scroll_content.y.get() < 0;
    })) << "the wheel did not reach the general section";
    const Clock::time_point scrolled = Clock::now();
    show_frame();

    EXPECT_TRUE(scrollbar_shown());
    EXPECT_TRUE(w().general_scrollbar_timer.timer.running());
    EXPECT_FALSE(w().translate_scrollbar_shown.get());
    EXPECT_FALSE(w().appearance_scrollbar_shown.get());
    const Shot shown = client_screen_shot(hwnd);
    save(shown, "settings_scrollbar_shown.bmp");
    ASSERT_FALSE(shown.pixels.empty());
    EXPECT_NE(shown.at(probe.x, probe.y), before.at(probe.x, probe.y))
        << std::hex << "the thumb's column shows " << shown.at(probe.x, probe.y);

    run_until(scrolled + 600ms);
    const Shot later = client_screen_shot(hwnd);
    save(later, "settings_scrollbar_600ms.bmp");
    ASSERT_FALSE(later.pixels.empty());
    EXPECT_FALSE(scrollbar_shown());
    EXPECT_FALSE(any_timer_running());
    EXPECT_EQ(later.at(probe.x, probe.y), before.at(probe.x, probe.y))
        << std::hex << "the thumb's column shows " << later.at(probe.x, probe.y);
    EXPECT_LT(w().general_scroll_content.y.get(), 0) << "the content stays where the wheel put it";
}

} // namespace
} // namespace vexilo
