// The settings window of the real Vexilo.exe under Wine, used with the mouse at a person's speed: the tray
// icon opens it; a left drag on its title bar moves it; "-" and "x" minimise it and the program goes on;
// both pages are drawn in the theme's colours, in a light and a dark theme; "Quit completely" ends the
// program with exit code 0 and its tray icon gone.
//
// With VEXILO_SCREENSHOT_DIR set (a Windows path), the pages' screenshots are written there as
// settings-THEME-PAGE.bmp.
//
// The program holds the single-instance guard's own port, 127.0.0.1:39741: it must be free.

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "src/appearance/themes.h"
#include "src/tray/tray_icon_win32.h"
#include "tests/app/settings_window_program_win32.h"
#include "tests/support/child_program_win32.h"
#include "tests/support/screen_shot_win32.h"
#include "tests/support/temp_folder_win32.h"
#include "tests/support/vexilo_program_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::ChildProgram;
using testing::rgb_of;
using testing::wait_until;
using testing::window_rect_of;
using testing::xdotool_pointer;

constexpr std::chrono::milliseconds generous = 60s;

constexpr std::int32_t default_light = 15;
constexpr std::int32_t dracula = 0;

// Places in the window's client area (logical pixels, which are physical ones at 96 DPI).
constexpr POINT drag_area { 600, 15 };
constexpr POINT minimise_button { 925, 15 };
constexpr POINT close_button { 961, 15 };
constexpr POINT settings_entry { 197, 15 };
constexpr POINT guide_entry { 283, 15 };
constexpr POINT quit_button { 916, 577 };

// A copy of the program in a folder of its own, with a settings file that picks `theme`, started.
class SettingsProgram {
public:
    explicit SettingsProgram(std::int32_t theme)
        : m_process(
              ChildProgram::start(testing::copy_program(m_folder, nlohmann::json { { "theme_index", theme } }.dump()))),
          m_theme(theme)
    {
    }

    bool started() const { return m_process && testing::program_started(*m_process); }
    const ChildProgram& process() const { return *m_process; }
    HWND window() const { return testing::program_settings_window(*m_process); }
    HWND tray() const { return testing::program_tray_window(*m_process); }
    std::int32_t theme() const { return m_theme; }

    // The settings window, opened from the tray and shown in full.
    bool open_from_tray() const
    {
        return testing::open_settings_from_tray(*m_process, generous) &&
            wait_until([&] { return testing::title_bar_shows(window(), theme_palette(m_theme).background); }, generous);
    }

    POINT screen_point(POINT client) const { return testing::client_to_screen(window(), client); }
    std::uint32_t client_pixel(POINT client) const { return testing::client_pixel(window(), client); }
    bool shown_at(POINT client) const { return testing::window_shown_at(window(), client); }
    bool click(POINT client) const { return testing::click_window_at(window(), client, generous); }
    // Which page the screen shows: the settings with the header's line in the border colour, the guide
    // with its first card's strip in the accent and no header line.
    bool settings_page_shown() const { return client_pixel({ 500, 116 }) == testing::rgb_of(colours().border); }
    bool guide_page_shown() const
    {
        return client_pixel({ 25, 200 }) == testing::rgb_of(colours().accent) && !settings_page_shown();
    }
    ThemePalette colours() const { return theme_palette(m_theme); }
    // Whether the shell still knows the program's tray icon.
    bool tray_icon_present(HWND tray_window) const
    {
        NOTIFYICONDATAW data {};
        data.cbSize = sizeof data;
        data.hWnd = tray_window;
        data.uID = 1;
        data.uFlags = NIF_MESSAGE;
        data.uCallbackMessage = tray_callback_message;
        return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    }

private:
    testing::TempFolder m_folder { L"vexilo-settings-window-" };
    std::optional<ChildProgram> m_process;
    std::int32_t m_theme;
};

class VexiloSettingsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing::loopback_port_free(testing::single_instance_port))
            << "127.0.0.1:" << testing::single_instance_port << " is taken: end the Vexilo holding it";
    }

    void start(std::int32_t theme)
    {
        program.emplace(theme);
        ASSERT_TRUE(wait_until([&] { return program->started(); }, generous)) << "start-up did not end";
        ASSERT_TRUE(program->open_from_tray()) << "the tray icon did not open the settings window";
    }

    // The client area as the screen shows it once it has stopped changing (the click's hover and the
    // page's frame drawn: two shots in a row agree), written out when asked for.
    testing::ScreenShot shoot(const char* page) const
    {
        testing::ScreenShot shot;
        const bool settled = wait_until(
            [&] {
                testing::ScreenShot next = testing::client_screen_shot(program->window());
                const bool same = !next.pixels.empty() && next.width == shot.width && next.pixels == shot.pixels;
                shot = std::move(next);
                return same;
            },
            generous);
        EXPECT_TRUE(settled) << "the " << page << " page never stopped changing";
        testing::save_screenshot_if_asked(
            "settings-" + std::string(program->theme() == dracula ? "dracula" : "default-light") + "-" + page + ".bmp",
            shot);
        return shot;
    }

    // Both pages drawn in the theme's colours: the title bar and the panel in its background, the
    // header's line in its border colour, the first guide card's strip in its accent.
    void expect_pages_in_theme_colours()
    {
        const ThemePalette colours = program->colours();
        ASSERT_TRUE(wait_until([&] { return program->settings_page_shown(); }, generous)) << "no settings page";
        const testing::ScreenShot settings = shoot("settings");
        // The program gives the window two pixels more than its content, for the border.
        ASSERT_GE(settings.width, 980u);
        ASSERT_GE(settings.height, 590u);
        EXPECT_EQ(settings.at(500, 15), rgb_of(colours.background)) << std::hex << settings.at(500, 15);
        EXPECT_EQ(settings.at(600, 125), rgb_of(colours.background)) << std::hex << settings.at(600, 125);
        EXPECT_EQ(settings.at(500, 116), rgb_of(colours.border)) << std::hex << settings.at(500, 116);
        EXPECT_TRUE(divider_at(settings, 332, 300, colours.border)) << "no left divider";
        EXPECT_TRUE(divider_at(settings, 647, 300, colours.border)) << "no right divider";

        ASSERT_TRUE(program->click(guide_entry));
        ASSERT_TRUE(wait_until([&] { return program->guide_page_shown(); }, generous))
            << "no guide card: " << std::hex << program->client_pixel({ 25, 200 });
        const testing::ScreenShot guide = shoot("guide");
        EXPECT_EQ(guide.at(500, 15), rgb_of(colours.background));
        EXPECT_EQ(guide.at(500, 120), rgb_of(colours.border)) << std::hex << guide.at(500, 120); // the guide's line
        EXPECT_EQ(guide.at(500, 116), rgb_of(colours.background)) << "the header's line shows on the guide";
        EXPECT_FALSE(divider_at(guide, 332, 300, colours.border)) << "a section divider shows on the guide";
        EXPECT_EQ(guide.at(490, 300), rgb_of(colours.background)); // between the cards

        ASSERT_TRUE(program->click(settings_entry));
        EXPECT_TRUE(wait_until([&] { return program->settings_page_shown(); }, generous));
    }

    // A divider a third of a pixel off the grid falls on one of two columns.
    static bool divider_at(const testing::ScreenShot& shot, std::uint32_t x, std::uint32_t y, RgbaColor colour)
    {
        return shot.at(x, y) == rgb_of(colour) || shot.at(x + 1, y) == rgb_of(colour);
    }

    // The pointer is the desktop's: no other test may move it meanwhile.
    testing::ForegroundLock lock;
    std::optional<SettingsProgram> program;
};

// Presses `button` at a point, moves by (dx, dy) in steps of 60 ms and releases.
std::string drag_commands(POINT at, int button, int steps, int dx, int dy)
{
    std::string commands = "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.06 mousedown " +
        std::to_string(button) + " sleep 0.1";
    for (int i = 0; i < steps; ++i)
        commands += " mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy) + " sleep 0.06";
    return commands + " mouseup " + std::to_string(button);
}

TEST_F(VexiloSettingsWindow, LeftDragOnTheTitleBarMovesTheWindowWithThePointer)
{
    ASSERT_NO_FATAL_FAILURE(start(default_light));
    const HWND window = program->window();
    const RECT before = window_rect_of(window);
    ASSERT_TRUE(wait_until([&] { return program->shown_at(drag_area); }, generous));
    ASSERT_TRUE(xdotool_pointer(drag_commands(program->screen_point(drag_area), 1, 6, 20, 10)));
    EXPECT_TRUE(wait_until(
        [&] {
            const RECT now = window_rect_of(window);
            return now.left == before.left + 120 && now.top == before.top + 60;
        },
        generous))
        << "from " << before.left << "," << before.top << " to " << window_rect_of(window).left << ","
        << window_rect_of(window).top;
    const RECT after = window_rect_of(window);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);

    // Right- and middle-button drags leave it where it is: once a left drag made after them has moved
    // the window, they have been handled, and the window has moved by the left drag alone.
    ASSERT_TRUE(xdotool_pointer(drag_commands(program->screen_point(drag_area), 3, 3, 30, 0)));
    ASSERT_TRUE(xdotool_pointer(drag_commands(program->screen_point(drag_area), 2, 3, 30, 0)));
    ASSERT_TRUE(xdotool_pointer(drag_commands(program->screen_point(drag_area), 1, 2, 0, 20)));
    EXPECT_TRUE(wait_until([&] { return window_rect_of(window).top == after.top + 40; }, generous))
        << "the left drag after them did not move the window: at " << window_rect_of(window).top;
    EXPECT_EQ(window_rect_of(window).left, after.left);
}

TEST_F(VexiloSettingsWindow, MinusAndCrossMinimiseTheWindowAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(start(default_light));
    const HWND window = program->window();
    for (POINT button : { minimise_button, close_button }) {
        ASSERT_TRUE(program->click(button)) << "another window lies over the button at " << button.x;
        EXPECT_TRUE(wait_until([&] { return IsIconic(window) != FALSE; }, generous)) << "button at " << button.x;
        // The tray icon still answers, so the program went on.
        ASSERT_TRUE(program->open_from_tray());
        EXPECT_TRUE(program->process().running());
    }
}

TEST_F(VexiloSettingsWindow, BothPagesDrawInTheColoursOfALightTheme)
{
    ASSERT_NO_FATAL_FAILURE(start(default_light));
    expect_pages_in_theme_colours();
}

TEST_F(VexiloSettingsWindow, BothPagesDrawInTheColoursOfADarkTheme)
{
    ASSERT_NO_FATAL_FAILURE(start(dracula));
    expect_pages_in_theme_colours();
}

TEST_F(VexiloSettingsWindow, QuitCompletelyEndsTheProgramWithZeroAndTakesItsTrayIcon)
{
    ASSERT_NO_FATAL_FAILURE(start(default_light));
    const HWND tray = program->tray();
    ASSERT_TRUE(program->tray_icon_present(tray));
    // On the guide the button is hidden: a click there ends nothing.
    ASSERT_TRUE(program->click(guide_entry));
    ASSERT_TRUE(wait_until([&] { return program->guide_page_shown(); }, generous)) << "no guide page";
    ASSERT_TRUE(program->click(quit_button));
    EXPECT_FALSE(program->process().wait_for_exit(1s));
    ASSERT_TRUE(program->click(settings_entry));
    ASSERT_TRUE(wait_until([&] { return program->settings_page_shown(); }, generous)) << "no settings page";
    ASSERT_TRUE(program->click(quit_button));
    EXPECT_EQ(program->process().wait_for_exit(generous), std::optional<DWORD>(0));
    EXPECT_FALSE(program->tray_icon_present(tray));
}

} // namespace
} // namespace vexilo
