#include "src/tray/tray_icon_win32.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::pump_messages;
using testing::pump_until;

LPARAM event_lparam(UINT event) { return MAKELPARAM(event, 1); }

TEST(TrayIcon, AddedWithItsRecord)
{
    auto tray = TrayIcon::make("Vexilo", [] {});
    ASSERT_TRUE(tray) << tray.error().to_string();
    const NOTIFYICONDATAW& data = tray->notify_data();
    EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
    EXPECT_EQ(data.cbSize, 976u);
    EXPECT_EQ(data.hWnd, tray->message_window());
    EXPECT_EQ(data.uID, 1u);
    EXPECT_EQ(data.uFlags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(data.uCallbackMessage, 0x8001u);
    EXPECT_EQ(data.uVersion, UINT(NOTIFYICON_VERSION_4));
    EXPECT_NE(data.hIcon, nullptr);
    EXPECT_EQ(std::wstring(data.szTip), L"Vexilo");
}

TEST(TrayIcon, MessageWindowIsMessageOnlyAndNamed)
{
    auto tray = TrayIcon::make("Vexilo", [] {});
    ASSERT_TRUE(tray);
    HWND window = tray->message_window();
    wchar_t text[64] {};
    GetClassNameW(window, text, 64);
    EXPECT_EQ(std::wstring(text), L"VexiloTrayWindow");
    GetWindowTextW(window, text, 64);
    EXPECT_EQ(std::wstring(text), L"Vexilo Tray");
    EXPECT_FALSE(IsWindowVisible(window));
    // Found among the message-only windows.
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"VexiloTrayWindow", nullptr), window);
}

TEST(TrayIcon, LeftClickEventsRunTheActionOthersDoNot)
{
    int clicks = 0;
    auto tray = TrayIcon::make("Vexilo", [&] { ++clicks; });
    ASSERT_TRUE(tray);
    HWND window = tray->message_window();
    struct Case {
        UINT event;
        int expected_clicks;
    };
    const Case cases[] = {
        { WM_LBUTTONUP, 1 }, { WM_LBUTTONDBLCLK, 1 }, { NIN_SELECT, 1 },   { NIN_KEYSELECT, 0 },
        { WM_RBUTTONUP, 0 }, { WM_CONTEXTMENU, 0 },   { WM_MOUSEMOVE, 0 }, { WM_LBUTTONDOWN, 0 },
    };
    for (const Case& c : cases) {
        const int before = clicks;
        SendMessageW(window, tray_callback_message, 0, event_lparam(c.event));
        EXPECT_EQ(clicks - before, c.expected_clicks) << std::hex << c.event;
    }
}

TEST(TrayIcon, MovedIconKeepsItsAction)
{
    int clicks = 0;
    auto made = TrayIcon::make("Vexilo", [&] { ++clicks; });
    ASSERT_TRUE(made);
    TrayIcon tray = std::move(*made);
    SendMessageW(tray.message_window(), tray_callback_message, 0, event_lparam(WM_LBUTTONUP));
    EXPECT_EQ(clicks, 1);
}

TEST(TrayIcon, LongTooltipIsCutTo127Units)
{
    const std::string tooltip(200, 'x');
    auto tray = TrayIcon::make(tooltip, [] {});
    ASSERT_TRUE(tray);
    const NOTIFYICONDATAW& data = tray->notify_data();
    EXPECT_EQ(std::wstring(data.szTip), std::wstring(127, L'x'));
    EXPECT_EQ(data.szTip[127], L'\0');
}

TEST(TrayIcon, CopyToWideBufferAlwaysEndsInZero)
{
    wchar_t buffer[4] = { L'q', L'q', L'q', L'q' };
    copy_to_wide_buffer(buffer, 4, L"ab");
    EXPECT_EQ(std::wstring(buffer, 4), std::wstring(L"ab\0\0", 4));
    copy_to_wide_buffer(buffer, 4, L"abcdef");
    EXPECT_EQ(std::wstring(buffer, 4), std::wstring(L"abc\0", 4));
}

TEST(TrayIcon, ReleaseDeletesTheIconAndDestroysTheWindow)
{
    int clicks = 0;
    HWND window = nullptr;
    NOTIFYICONDATAW data {};
    {
        auto tray = TrayIcon::make("Vexilo", [&] { ++clicks; });
        ASSERT_TRUE(tray);
        window = tray->message_window();
        data = tray->notify_data();
        EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data)) << "the icon exists while the owner lives";
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data)) << "the icon is gone";
    SendMessageW(window, tray_callback_message, 0, event_lparam(WM_LBUTTONUP));
    EXPECT_EQ(clicks, 0);
}

TEST(TrayIcon, RealClickOnTheIconRunsTheAction)
{
    // The pointer is shared with the other test programs' windows.
    testing::ForegroundLock lock;
    int clicks = 0;
    auto tray = TrayIcon::make("Vexilo", [&] { ++clicks; });
    ASSERT_TRUE(tray);
    pump_messages(200ms);
    // Without a desktop tray Wine shows its own "Wine System Tray" window, first icon at the left.
    ASSERT_TRUE(testing::run_unix_shell("T=$(xdotool search --name 'Wine System Tray' | head -n 1); "
                                        "[ -n \\\"$T\\\" ] && xdotool mousemove --window $T 8 8 click 1"));
    EXPECT_TRUE(pump_until([&] { return clicks > 0; }, 5000ms)) << "no click notification arrived";
}

} // namespace
} // namespace vexilo
