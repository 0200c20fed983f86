// The settings window's left section in the real Vexilo.exe under Wine, used with the mouse at a person's
// speed: the tray icon opens the window; "+" of "Max overlay lines" and the "Select to translate" switch
// (reached with the wheel) each change settings.json at once, and nothing else in it; with "Select to
// translate" off a double click on a word in notepad copies nothing and brings no panel, and once it is on
// again the same gesture brings the answer of a local chat server.
//
// With VEXILO_SCREENSHOT_DIR set (a Windows path), the section's screenshots with these non-default values
// are written there as settings-general-PART.bmp.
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

#include "src/settings/app_settings.h"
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
using testing::wait_until;
using testing::window_rect_of;
using testing::xdotool_pointer;

constexpr std::chrono::milliseconds generous = 60s;
constexpr std::chrono::milliseconds settle = 300ms; // for a click's hover and the next frame

constexpr const char* api_key = "general-test-key";
constexpr const char* sentence = "Good morning dear friends of the garden";
constexpr int morning_middle = 8;
constexpr int garden_middle = 36;

constexpr COLORREF ai_result_rgb = RGB(0x50, 0xfa, 0x7b);

// The section's scroll content starts at (38, 184) of the client area (the section at 24, 134, its scroll
// box 14, 50 into it); the viewport shows 368 px of it and a wheel notch moves it by 48.
constexpr POINT content_origin { 38, 184 };
constexpr int wheel_step = 48;
constexpr POINT plus_button { content_origin.x + 225, content_origin.y + 129 };
constexpr int select_toggle_y = 362 + 17; // the middle of its row in the content
constexpr int notches_to_select = 5;      // the row then lies 122 px down the viewport
constexpr int notches_to_delay = 6;       // from there, the "Trigger delay" row 32 px down it

class VexiloSettingsGeneral : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing::loopback_port_free(testing::single_instance_port))
            << "127.0.0.1:" << testing::single_instance_port << " is taken: end the Vexilo holding it";
        server.set_default(CannedReply::json(chat_answer("Garten")));
        // Two values of the section away from their defaults before anything is clicked.
        const nlohmann::json settings { { "translation_provider_index", 1 },
                                        { "ai_base_url", server.base_url() + "/v1" },
                                        { "ai_api_key", api_key },
                                        { "lock_horizontal_anchor_enabled", false },
                                        { "hover_trigger_delay", 1.2345 } };
        program = ChildProgram::start(testing::copy_program(folder, settings.dump()));
        ASSERT_TRUE(program);
        ASSERT_TRUE(wait_until([&] { return testing::program_started(*program); }, generous)) << "start-up did not end";
        expected = AppSettings::defaults();
        expected.translation_provider_index = 1;
        expected.ai_base_url = server.base_url() + "/v1";
        expected.lock_horizontal_anchor_enabled = false;
        expected.hover_trigger_delay = 1.2345f;
    }

    std::filesystem::path settings_file() const { return folder.file(); }
    HWND settings_window() const { return testing::program_settings_window(*program); }
    HWND overlay() const { return testing::program_overlay(*program); }

    bool open_from_tray() const { return testing::open_settings_from_tray(*program, generous); }
    POINT screen_point(POINT client) const { return testing::client_to_screen(settings_window(), client); }
    // A left click at a person's speed, then time for its hover and the next frame.
    bool click(POINT client) const
    {
        const bool clicked = testing::click_window_at(settings_window(), client, generous);
        std::this_thread::sleep_for(settle);
        return clicked;
    }
    // Wheel notches over the section, 60 ms apart; down moves the content up.
    bool scroll(int notches) const
    {
        const POINT at = screen_point({ content_origin.x + 120, content_origin.y + 200 });
        const int button = notches > 0 ? 5 : 4;
        const bool scrolled = xdotool_pointer("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                                              " sleep 0.06 click --repeat " + std::to_string(std::abs(notches)) +
                                              " --delay 60 " + std::to_string(button));
        std::this_thread::sleep_for(settle);
        return scrolled;
    }
    // Where the "Select to translate" switch lies once the section is scrolled by `notches`.
    static POINT select_toggle(int notches)
    {
        return { content_origin.x + 120, content_origin.y + select_toggle_y - notches * wheel_step };
    }

    nlohmann::json saved() const { return testing::saved_settings(settings_file()); }
    // The file holds what `expected` says, the protected key aside (it differs from save to save), and the
    // panel height the window last computed while the height follows the text.
    void expect_file_is_expected() const
    {
        const std::filesystem::path path = output.path() / L"expected.json";
        ASSERT_TRUE(expected.save(path));
        nlohmann::json want = testing::saved_settings(path);
        nlohmann::json have = saved();
        ASSERT_TRUE(have.is_object()) << testing::read_bytes(settings_file());
        for (const char* key : { "ai_api_key", "overlay_panel_height" }) {
            have.erase(key);
            want.erase(key);
        }
        EXPECT_EQ(have, want);
    }
    bool file_says(const char* key, const nlohmann::json& value) const
    {
        const nlohmann::json now = saved();
        return now.is_object() && now.contains(key) && now[key] == value;
    }

    void shoot(const char* part) const
    {
        testing::save_screenshot_if_asked("settings-general-" + std::string(part) + ".bmp",
                                          testing::client_screen_shot(settings_window()));
    }

    // Notepad holding the sentence, on the part of the screen the settings window leaves free.
    void start_notepad()
    {
        notepad = testing::start_notepad(generous);
        ASSERT_TRUE(notepad) << "notepad did not start";
        notepad_window = notepad->window;
        edit = notepad->edit;
        const RECT settings = window_rect_of(settings_window());
        const int screen_height = GetSystemMetrics(SM_CYSCREEN);
        const bool below = screen_height - settings.bottom >= settings.top;
        const int top = below ? settings.bottom + 8 : 0;
        const int height = below ? screen_height - top : settings.top - 8;
        ASSERT_GE(height, 120) << "no room for notepad beside the settings window";
        SetWindowPos(notepad_window, nullptr, 0, top, 900, height, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sentence));
    }
    void bring_notepad_forward() const
    {
        SetForegroundWindow(notepad_window);
        ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == notepad_window; }, generous));
    }
    // A double click with presses of 30 ms on the character `index` of notepad's text.
    void double_click_word(int index) const { ASSERT_TRUE(testing::double_click_edit_char(edit, index)); }

    bool server_asked_for(const std::string& text) const
    {
        for (const testing::RecordedRequest& request : server.requests()) {
            if (request.target != "/v1/chat/completions")
                continue;
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            if (body.is_object() && body.contains("messages") && body["messages"].is_array() &&
                !body["messages"].empty() && body["messages"].back().value("content", "") == text)
                return true;
        }
        return false;
    }
    // The panel with an answer of the AI: wide, its status bar in the AI result's colour.
    bool ai_panel_shown() const
    {
        const RECT r = window_rect_of(overlay());
        return r.right - r.left >= 400 &&
            testing::near_rgb(testing::screen_colorref({ (r.left + r.right) / 2, r.top + 4 }), ai_result_rgb, 40);
    }

    // The pointer is the desktop's: no other test may move it meanwhile.
    testing::ForegroundLock lock;
    HttpTestServer server;
    testing::TempFolder folder { L"vexilo-settings-general-" };
    testing::TempFolder output { L"vexilo-settings-general-expected-" };
    std::optional<ChildProgram> program;
    std::optional<testing::Notepad> notepad;
    HWND notepad_window = nullptr;
    HWND edit = nullptr;
    AppSettings expected;
};

TEST_F(VexiloSettingsGeneral, ClicksOnPlusAndASwitchAreSavedAtOnceAndTheWorkerFollowsTheSwitch)
{
    ASSERT_TRUE(open_from_tray()) << "the tray icon did not open the settings window";

    // "+" from the default 2.
    ASSERT_TRUE(click(plus_button));
    ASSERT_TRUE(wait_until([&] { return file_says("overlay_line_limit", 3); }, generous))
        << testing::read_bytes(settings_file());
    expected.overlay_line_limit = 3;
    expect_file_is_expected();
    shoot("top");

    // "Select to translate" off, five notches down.
    ASSERT_TRUE(scroll(notches_to_select));
    ASSERT_TRUE(click(select_toggle(notches_to_select)));
    ASSERT_TRUE(wait_until([&] { return file_says("select_to_translate_enabled", false); }, generous))
        << testing::read_bytes(settings_file());
    expected.select_to_translate_enabled = false;
    expect_file_is_expected();
    shoot("selecting");
    ASSERT_TRUE(scroll(notches_to_delay));
    shoot("hovering");
    ASSERT_TRUE(scroll(-notches_to_delay));

    // The worker no longer copies a selection: the clipboard is left alone and no request goes out.
    ASSERT_NO_FATAL_FAILURE(start_notepad());
    ASSERT_NO_FATAL_FAILURE(bring_notepad_forward());
    const DWORD clipboard_before = GetClipboardSequenceNumber();
    ASSERT_NO_FATAL_FAILURE(double_click_word(morning_middle));
    // Long enough for the copy that a double click schedules 180 ms after it, with its worker cycles;
    // the end of the test checks once more, after the copy that does happen.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(GetClipboardSequenceNumber(), clipboard_before) << "a copy was made with the switch off";
    EXPECT_FALSE(server_asked_for("morning"));
    EXPECT_FALSE(ai_panel_shown());

    // Back on: the same gesture brings the answer.
    ASSERT_TRUE(click(select_toggle(notches_to_select)));
    ASSERT_TRUE(wait_until([&] { return file_says("select_to_translate_enabled", true); }, generous))
        << testing::read_bytes(settings_file());
    ASSERT_NO_FATAL_FAILURE(bring_notepad_forward());
    ASSERT_NO_FATAL_FAILURE(double_click_word(garden_middle));
    EXPECT_TRUE(wait_until([&] { return server_asked_for("garden"); }, generous)) << "the server never saw \"garden\"";
    EXPECT_TRUE(wait_until([&] { return ai_panel_shown(); }, generous)) << "no panel with the answer";
    EXPECT_FALSE(server_asked_for("morning"));
}

} // namespace
} // namespace vexilo
