#include "tests/win32/x_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/foreground_window_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

std::string edit_text(HWND edit)
{
    char text[256] {};
    SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// An edit on a thread of its own, as another application's, hidden before the keys are sent: Wine has
// unmapped its X window, which cannot take the X focus until it is shown again.
class XInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShowWindow(edit.hwnd(), SW_HIDE);
        ASSERT_TRUE(testing::pump_until([&] { return !IsWindowVisible(edit.hwnd()); }));
    }

    testing::ForegroundLock lock;
    testing::ForegroundWindow edit { L"EDIT", 0, L"" };
};

// The focus that comes late, once the window is shown a moment after the first asks: the keys wait for
// it and arrive, all of them.
TEST_F(XInput, KeysWaitForTheFocusOfAWindowShownLate)
{
    std::thread show_later([this] {
        std::this_thread::sleep_for(1200ms);
        ShowWindow(edit.hwnd(), SW_SHOW);
    });
    const bool sent = testing::xdotool_to_window(edit.hwnd(), "type --delay 60 'late'");
    show_later.join();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(testing::pump_until([&] { return edit_text(edit.hwnd()) == "late"; })) << edit_text(edit.hwnd());
}

// A focus that never comes ends the crossing within its bounded asks, with nothing sent, and the failure
// says what the display and Wine report of the target.
TEST_F(XInput, AFocusThatNeverComesSendsNothingAndSaysWhatTheDisplayReports)
{
    ::testing::internal::CaptureStderr();
    const bool sent = testing::xdotool_to_window(edit.hwnd(), "type 'never'");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sent);
    const std::string target = std::to_string(testing::x11_window_of(edit.hwnd()));
    EXPECT_NE(said.find("the X focus did not come to " + target), std::string::npos) << said;
    EXPECT_NE(said.find("target " + target + ": IsUnMapped"), std::string::npos) << said;
    EXPECT_NE(said.find("keyboard grab free"), std::string::npos) << said;
    EXPECT_NE(said.find("Wine: the window is hidden"), std::string::npos) << said;
    ShowWindow(edit.hwnd(), SW_SHOW);
    testing::pump_messages(300ms);
    EXPECT_EQ(edit_text(edit.hwnd()), "");
}

} // namespace
} // namespace vexilo
