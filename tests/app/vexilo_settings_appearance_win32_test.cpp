// The appearance section of the real Vexilo.exe under Wine, used with the mouse at a person's speed: a
// copy in a folder of its own translates with the AI engine at a local chat server, Wine's notepad holds
// a sentence, and the settings window is opened from the tray. Choosing "Dracula" on its card saves the
// theme, and the panel the next double click in notepad brings is drawn in Dracula's colours; a click on
// the "Translated font size" slider's track saves the size, and the next panel is taller for it.
//
// With VEXILO_SCREENSHOT_DIR set (a Windows path), the settings page with the changed values is written
// there as settings-appearance-dracula.bmp.
//
// The program holds the single-instance guard's own port, 127.0.0.1:39741: it must be free.

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "src/appearance/themes.h"
#include "tests/app/settings_window_program_win32.h"
#include "tests/support/child_program_win32.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/support/http_test_server.h"
#include "tests/support/screen_shot_win32.h"
#include "tests/support/temp_folder_win32.h"
#include "tests/support/vexilo_program_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::chat_answer;
using testing::ChildProgram;
using testing::HttpTestServer;
using testing::near_rgb;
using testing::rgb_of;
using testing::wait_until;
using testing::window_rect_of;

constexpr std::chrono::milliseconds generous = 60s;

constexpr std::int32_t dracula = 0;
constexpr std::int32_t default_light = 15;

// Notepad's text; "morning" is the double-clicked word.
constexpr const char* sentence = "Good morning dear friends of the garden";
constexpr int word_middle = 8;

constexpr const char* api_key = "appearance-test-key";

// Where the settings window and notepad are put on the 1920 x 1080 screen, one above the other.
constexpr POINT settings_place { 100, 20 };
constexpr RECT notepad_place { 100, 680, 900, 980 };

// Places in the settings window's client area (logical pixels, which are physical ones at 96 DPI). The
// appearance section's scroll content starts at 668.67, 184 and shows 368 pixels of its 1172; a wheel
// notch moves it 48.
constexpr POINT dracula_card { 728, 439 };
constexpr POINT minimise_button { 925, 15 };
constexpr POINT appearance_area { 800, 300 };
constexpr POINT empty_panel { 200, 100 }; // beside the product name, above the sections
// With the content scrolled to its end and then four notches back (612 pixels down): a point of the font
// size slider's track 196 pixels along (31.42 of 10..36), and the right end of the opacity slider's, which
// is its maximum.
constexpr POINT font_size_track_point { 865, 384 };
constexpr POINT opacity_track_end { 910, 462 };

class VexiloSettingsAppearance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing::loopback_port_free(testing::single_instance_port))
            << "127.0.0.1:" << testing::single_instance_port << " is taken: end the Vexilo holding it";
        server.set_default(CannedReply::json(chat_answer("Guten Morgen")));
    }

    // The program with the AI engine at the server and `extra` settings, and notepad holding the sentence.
    void start(nlohmann::json settings)
    {
        settings["translation_provider_index"] = 1;
        // The panel, not the dot, beside a caret before anything is typed.
        settings["compact_until_typing_enabled"] = false;
        settings["ai_base_url"] = server.base_url() + "/v1";
        settings["ai_api_key"] = api_key;
        program = ChildProgram::start(testing::copy_program(folder, settings.dump()));
        ASSERT_TRUE(program) << "Vexilo.exe did not start";
        ASSERT_TRUE(wait_until([&] { return testing::program_started(*program); }, generous)) << "start-up did not end";

        notepad = testing::start_notepad(generous);
        ASSERT_TRUE(notepad) << "notepad did not start";
        notepad_window = notepad->window;
        edit = notepad->edit;
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sentence));
        // Below the place the settings window is opened at, so that neither it nor the panel under its
        // text lies over the other.
        SetWindowPos(notepad_window, nullptr, notepad_place.left, notepad_place.top,
                     notepad_place.right - notepad_place.left, notepad_place.bottom - notepad_place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HWND settings_window() const { return testing::program_settings_window(*program); }
    HWND overlay() const { return testing::program_overlay(*program); }

    nlohmann::json saved() const { return testing::saved_settings(folder.file()); }
    // Whether the settings file holds `value` under `key` (a number within 0.001).
    std::optional<double> saved_number(const char* key) const
    {
        const nlohmann::json file = saved();
        if (!file.is_object() || !file.contains(key) || !file[key].is_number())
            return std::nullopt;
        return file[key].get<double>();
    }
    bool saved_near(const char* key, double value) const
    {
        const std::optional<double> saved = saved_number(key);
        return saved && std::abs(*saved - value) < 0.001;
    }
    // The file holds `key` with a value other than `value` (a file still without the key is not it).
    bool saved_other_than(const char* key, double value) const
    {
        const std::optional<double> saved = saved_number(key);
        return saved && std::abs(*saved - value) >= 0.001;
    }

    // The settings window opened from the tray and brought in front of notepad, shown in full in the
    // colours of `theme`: the X server, which routes the pointer, stacks it on top only once it is the
    // foreground window.
    bool open_settings_from_tray(std::int32_t theme) const
    {
        const HWND window = settings_window();
        if (!testing::open_settings_from_tray(*program, generous))
            return false;
        SetWindowPos(window, HWND_TOP, settings_place.x, settings_place.y, 0, 0, SWP_NOSIZE);
        SetForegroundWindow(window);
        const bool shown = wait_until([&] { return GetForegroundWindow() == window; }, generous) &&
            wait_until([&] { return shows_theme(theme); }, generous);
        if (!shown)
            save_screen("settings-appearance-not-shown.bmp");
        return shown;
    }
    // The whole screen, when a folder for screenshots is given.
    static void save_screen(const char* name)
    {
        if (std::getenv("VEXILO_SCREENSHOT_DIR"))
            testing::save_screenshot_if_asked(name,
                                              testing::screen_shot_at({ 0, 0 },
                                                                      std::uint32_t(GetSystemMetrics(SM_CXSCREEN)),
                                                                      std::uint32_t(GetSystemMetrics(SM_CYSCREEN))));
    }
    std::uint32_t client_pixel(POINT client) const { return testing::client_pixel(settings_window(), client); }
    // Whether the screen shows the title bar in the theme's background.
    bool shows_theme(std::int32_t theme) const
    {
        return testing::title_bar_shows(settings_window(), theme_palette(theme).background);
    }
    POINT screen_point(POINT client) const { return testing::client_to_screen(settings_window(), client); }
    bool shown_at(POINT client) const { return testing::window_shown_at(settings_window(), client); }
    bool click(POINT client) const { return testing::click_window_at(settings_window(), client, generous); }
    // The appearance section's content scrolled to its end, then four notches back, a notch each 60 ms. A
    // click on an empty part of the panel first makes the window the one the wheel reaches.
    bool scroll_to_the_sliders() const
    {
        if (!click(empty_panel) || !wait_until([&] { return shown_at(appearance_area); }, generous))
            return false;
        const POINT at = screen_point(appearance_area);
        return testing::xdotool_pointer(
            "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
            " sleep 0.06 click --repeat 25 --delay 60 5 sleep 0.1 click --repeat 4 --delay 60 4");
    }
    bool minimise_settings() const
    {
        return click(minimise_button) && wait_until([&] { return IsIconic(settings_window()) != FALSE; }, generous);
    }

    // A double click on the word in notepad, presses of 30 ms, with notepad in front.
    bool double_click_word() const
    {
        SetForegroundWindow(notepad_window);
        return wait_until([&] { return GetForegroundWindow() == notepad_window; }, generous) &&
            testing::double_click_edit_char(edit, word_middle);
    }
    bool server_saw_word() const
    {
        for (const testing::RecordedRequest& request : server.requests())
            if (request.target == "/v1/chat/completions" && request.body.find("morning") != std::string::npos)
                return true;
        return false;
    }

    RECT panel_rect() const { return window_rect_of(overlay()); }
    bool panel_shown() const { return panel_rect().right - panel_rect().left >= 400; }
    // A point of the panel's body beside its text.
    POINT body_point() const
    {
        const RECT r = panel_rect();
        return { r.right - 12, (r.top + r.bottom) / 2 };
    }
    std::string panel_state() const
    {
        const RECT r = panel_rect();
        return "panel at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
            std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + ", body #" +
            [&] {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%06x", testing::screen_rgb(body_point()));
                return std::string(hex);
            }() +
            ", settings " + testing::read_bytes(folder.file());
    }

    // The pointer is the desktop's: no other test may move it meanwhile. Taken first, released last.
    testing::ForegroundLock lock;
    HttpTestServer server;
    testing::TempFolder folder { L"vexilo-appearance-" };
    std::optional<ChildProgram> program;
    std::optional<testing::Notepad> notepad;
    HWND notepad_window = nullptr;
    HWND edit = nullptr;
};

TEST_F(VexiloSettingsAppearance, DraculaChosenOnItsCardIsSavedAndTheNextPanelIsDrawnInItsColours)
{
    ASSERT_NO_FATAL_FAILURE(start(nlohmann::json::object()));
    ASSERT_TRUE(open_settings_from_tray(default_light)) << std::hex << client_pixel({ 500, 15 });
    const ThemePalette colours = theme_palette(dracula);

    ASSERT_TRUE(click(dracula_card)) << "another window lies over the card";
    EXPECT_TRUE(wait_until([&] { return saved_near("theme_index", dracula); }, generous))
        << testing::read_bytes(folder.file());
    // The theme's own opacity came with it.
    EXPECT_TRUE(saved_near("panel_opacity", theme_panel_opacity(dracula))) << testing::read_bytes(folder.file());
    // The window itself is recoloured at once.
    EXPECT_TRUE(wait_until(
        [&] {
            return client_pixel({ 500, 15 }) == rgb_of(colours.background);
        },
        generous))
        << std::hex << client_pixel({ 500, 15 });

    // An opaque panel shows its own colour, with nothing of notepad through it.
    ASSERT_TRUE(scroll_to_the_sliders());
    ASSERT_TRUE(click(opacity_track_end));
    ASSERT_TRUE(wait_until([&] { return saved_near("panel_opacity", 1); }, generous))
        << "the click missed the opacity slider: " << testing::read_bytes(folder.file());
    EXPECT_TRUE(saved_near("theme_index", dracula));
    ASSERT_TRUE(minimise_settings());

    ASSERT_TRUE(double_click_word());
    ASSERT_TRUE(wait_until([&] { return server_saw_word(); }, generous)) << "the server never saw the word";
    EXPECT_TRUE(wait_until(
        [&] {
            return panel_shown() && near_rgb(testing::screen_rgb(body_point()), rgb_of(colours.panel_background), 6);
        },
        generous))
        << panel_state();
}

TEST_F(VexiloSettingsAppearance, AClickOnTheFontSizeSlidersTrackSavesTheSizeAndTheNextPanelIsTaller)
{
    // Dracula with a few panel values of its own, for the screenshot.
    ASSERT_NO_FATAL_FAILURE(start({ { "theme_index", dracula },
                                    { "panel_opacity", 1.0 },
                                    { "overlay_width", 600 },
                                    { "panel_radius", 4 },
                                    { "overlay_stroke_enabled", false },
                                    { "overlay_font_index", 2 } }));
    ASSERT_TRUE(double_click_word());
    ASSERT_TRUE(wait_until([&] { return server_saw_word() && panel_shown(); }, generous)) << panel_state();
    // The panel has settled at its full size for the answer.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(panel_shown()) << panel_state();
    const RECT before = panel_rect();
    const LONG height_before = before.bottom - before.top;

    ASSERT_TRUE(open_settings_from_tray(dracula)) << std::hex << client_pixel({ 500, 15 });
    ASSERT_TRUE(scroll_to_the_sliders());
    ASSERT_TRUE(click(font_size_track_point));
    ASSERT_TRUE(wait_until([&] { return saved_other_than("translated_font_size", 15); }, generous))
        << "the click missed the font size slider: " << testing::read_bytes(folder.file());
    // Unrounded: 31.42 for the pixel the click lands on.
    const nlohmann::json file = saved();
    ASSERT_TRUE(file.is_object() && file.contains("translated_font_size")) << testing::read_bytes(folder.file());
    const double size = file["translated_font_size"].get<double>();
    EXPECT_GT(size, 31);
    EXPECT_LT(size, 32);
    EXPECT_NE(size, std::round(size));

    // The page with its changed values, as the screen shows it once the click's hover has settled.
    std::this_thread::sleep_for(300ms);
    const testing::ScreenShot shot = testing::client_screen_shot(settings_window());
    ASSERT_GE(shot.width, 980u);
    EXPECT_EQ(shot.at(500, 15), rgb_of(theme_palette(dracula).background));
    testing::save_screenshot_if_asked("settings-appearance-dracula.bmp", shot);
    ASSERT_TRUE(minimise_settings());

    ASSERT_TRUE(double_click_word());
    EXPECT_TRUE(
        wait_until([&] { return panel_shown() && panel_rect().bottom - panel_rect().top > height_before; }, generous))
        << "height before " << height_before << ", " << panel_state();
}

} // namespace
} // namespace vexilo
