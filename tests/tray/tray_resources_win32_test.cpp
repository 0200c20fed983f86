#include "src/tray/tray_icon_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::pump_messages;
using testing::pump_until;

LPARAM event_lparam(UINT event) { return MAKELPARAM(event, 1); }

// A shell on a fake clock that refuses every add (timing out, as a busy shell does) while it is not
// ready, and the version-4 notifications while `refuses_version`, and scripted retry timers: each asked delay is
// recorded, and `fire_retry` lets it pass on the clock and sends the timer's message, as the event loop would dispatch
// it.
struct ScriptedShell {
    std::chrono::milliseconds now { 0 };
    std::function<bool(std::chrono::milliseconds now)> ready = [](std::chrono::milliseconds) { return true; };
    bool refuses_version = false;
    bool icon_there = false;
    std::vector<DWORD> commands {};
    std::vector<std::chrono::milliseconds> timers {};

    TrayShell shell()
    {
        TrayShell s;
        s.notify_icon = [this](DWORD command, NOTIFYICONDATAW&) {
            commands.push_back(command);
            if (command == NIM_ADD) {
                if (!ready(now) || icon_there) {
                    SetLastError(ERROR_TIMEOUT);
                    return false;
                }
                icon_there = true;
                return true;
            }
            if (command == NIM_SETVERSION && refuses_version) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return false;
            }
            if (command == NIM_MODIFY || command == NIM_SETVERSION)
                return icon_there;
            if (command == NIM_DELETE)
                icon_there = false;
            return true;
        };
        s.start_retry_timer = [this](HWND, std::chrono::milliseconds delay) { timers.push_back(delay); };
        return s;
    }
    int adds() const { return static_cast<int>(std::count(commands.begin(), commands.end(), DWORD(NIM_ADD))); }
    // Lets the last asked delay pass and delivers its timer; false when no timer was asked for.
    bool fire_retry(HWND window)
    {
        if (timers.empty())
            return false;
        now += timers.back();
        timers.clear();
        SendMessageW(window, WM_TIMER, tray_retry_timer, 0);
        return true;
    }
};

TEST(TrayIcon, AddedWithItsRecord)
{
    auto tray = TrayIcon::make("Vexilo", [] {});
    ASSERT_TRUE(tray) << tray.error().to_string();
    const NOTIFYICONDATAW& data = tray->notify_data();
    EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
    EXPECT_EQ(data.cbSize, 976u);
    EXPECT_EQ(data.hWnd, tray->window());
    EXPECT_EQ(data.uID, 1u);
    EXPECT_EQ(data.uFlags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(data.uCallbackMessage, 0x8001u);
    EXPECT_EQ(data.uVersion, UINT(NOTIFYICON_VERSION_4));
    EXPECT_NE(data.hIcon, nullptr);
    EXPECT_EQ(std::wstring(data.szTip), L"Vexilo");
}

TEST(TrayIcon, WindowIsAHiddenTopLevelWindowThatAWindowCloseLeavesAlone)
{
    auto tray = TrayIcon::make("Vexilo", [] {});
    ASSERT_TRUE(tray);
    HWND window = tray->window();
    wchar_t text[64] {};
    GetClassNameW(window, text, 64);
    EXPECT_EQ(std::wstring(text), L"VexiloTrayWindow");
    GetWindowTextW(window, text, 64);
    EXPECT_EQ(std::wstring(text), L"Vexilo Tray");
    EXPECT_FALSE(IsWindowVisible(window));
    // Among the top-level windows, which hear the shell's broadcasts and the session's end.
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, L"VexiloTrayWindow", nullptr), window);
    EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());

    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
}

TEST(TrayIcon, AShellThatRefusesTheIconForHalfAMinuteGetsItOnALaterTryAndStartUpGoesOn)
{
    using namespace std::chrono;
    ScriptedShell shell { .ready = [](milliseconds now) { return now >= 30s; } };
    auto tray = TrayIcon::make("Vexilo", TrayIcon::Actions { [] {}, {} }, shell.shell());
    ASSERT_TRUE(tray) << "a refused icon ends nothing: " << tray.error().to_string();
    EXPECT_FALSE(tray->icon_shown());
    EXPECT_EQ(shell.adds(), 1) << "one try, then back to the event loop";
    ASSERT_EQ(shell.timers, std::vector<milliseconds> { tray_retry_first });

    // Each refusal asks for the next try a little later; the first try at or after 30 s takes it.
    std::vector<milliseconds> delays;
    while (!tray->icon_shown() && shell.now < 10min) {
        if (!shell.timers.empty())
            delays.push_back(shell.timers.back());
        ASSERT_TRUE(shell.fire_retry(tray->window())) << "a refusal at " << shell.now.count() << " ms asked no retry";
    }
    ASSERT_TRUE(tray->icon_shown());
    EXPECT_TRUE(shell.icon_there);
    EXPECT_GE(shell.now, 30s);
    EXPECT_LT(shell.now, 30s + tray_retry_longest);
    EXPECT_TRUE(std::is_sorted(delays.begin(), delays.end()));
    EXPECT_LE(delays.back(), tray_retry_longest);
    EXPECT_EQ(shell.commands.back(), DWORD(NIM_SETVERSION));
    EXPECT_EQ(tray->notify_data().uVersion, UINT(NOTIFYICON_VERSION_4));
    EXPECT_TRUE(shell.timers.empty()) << "no further try once the icon is there";

    // A timer message that comes late does nothing.
    const std::size_t commands = shell.commands.size();
    SendMessageW(tray->window(), WM_TIMER, tray_retry_timer, 0);
    EXPECT_EQ(shell.commands.size(), commands);
}

TEST(TrayIcon, AShellThatRefusesEveryAddIsAskedAgainAtMostTheLongestDelayApart)
{
    ScriptedShell shell { .ready = [](std::chrono::milliseconds) { return false; } };
    {
        auto tray = TrayIcon::make("Vexilo", TrayIcon::Actions { [] {}, {} }, shell.shell());
        ASSERT_TRUE(tray);
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(shell.fire_retry(tray->window())) << i;
        EXPECT_EQ(shell.adds(), 41);
        EXPECT_EQ(shell.timers, std::vector<std::chrono::milliseconds> { tray_retry_longest });
        EXPECT_FALSE(tray->icon_shown());
    }
    EXPECT_EQ(std::count(shell.commands.begin(), shell.commands.end(), DWORD(NIM_DELETE)), 0) << "no icon to delete";
}

TEST(TrayIcon, AShellThatRefusesUntilTheTaskbarIsCreatedGetsTheIconOnItsBroadcast)
{
    bool taskbar_created = false;
    ScriptedShell shell { .ready = [&](std::chrono::milliseconds) { return taskbar_created; } };
    auto tray = TrayIcon::make("Vexilo", TrayIcon::Actions { [] {}, {} }, shell.shell());
    ASSERT_TRUE(tray);
    ASSERT_TRUE(shell.fire_retry(tray->window()));
    ASSERT_TRUE(shell.fire_retry(tray->window()));
    EXPECT_FALSE(tray->icon_shown());

    taskbar_created = true;
    shell.commands.clear();
    SendMessageW(tray->window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(tray->icon_shown());
    EXPECT_EQ(shell.commands, (std::vector<DWORD> { NIM_ADD, NIM_SETVERSION }));

    // The retry asked for before the broadcast finds nothing left to do.
    shell.commands.clear();
    shell.fire_retry(tray->window());
    EXPECT_TRUE(shell.commands.empty());
}

TEST(TrayIcon, ARefusedAddAfterTheTaskbarIsCreatedAgainIsTriedAgainTheSameWay)
{
    using namespace std::chrono;
    milliseconds restarted_at { -1 };
    ScriptedShell shell;
    shell.ready = [&](milliseconds now) { return restarted_at < 0ms || now >= restarted_at + 5s; };
    auto tray = TrayIcon::make("Vexilo", TrayIcon::Actions { [] {}, {} }, shell.shell());
    ASSERT_TRUE(tray);
    ASSERT_TRUE(tray->icon_shown());
    EXPECT_TRUE(shell.timers.empty());

    // Explorer restarts: its new taskbar knows no icon and is too busy for a few seconds.
    restarted_at = shell.now;
    shell.icon_there = false;
    SendMessageW(tray->window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_FALSE(tray->icon_shown());
    EXPECT_EQ(shell.timers, std::vector<milliseconds> { tray_retry_first }) << "the schedule starts again";
    while (!tray->icon_shown() && shell.now < restarted_at + 1min)
        ASSERT_TRUE(shell.fire_retry(tray->window()));
    EXPECT_TRUE(tray->icon_shown());
    EXPECT_GE(shell.now, restarted_at + 5s);
    EXPECT_EQ(shell.commands.back(), DWORD(NIM_SETVERSION));
}

TEST(TrayIcon, ARefusedIconIsTriedAgainOnTheWindowsTimerWhileTheThreadPumpsMessages)
{
    // The real timer: the one refused add is tried again by the message loop, not inside make.
    int refusals = 1;
    TrayShell shell;
    shell.notify_icon = [&](DWORD command, NOTIFYICONDATAW& data) {
        if (command == NIM_ADD && refusals > 0) {
            --refusals;
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
        return Shell_NotifyIconW(command, &data) != FALSE;
    };
    auto tray = TrayIcon::make("Vexilo", TrayIcon::Actions { [] {}, {} }, shell);
    ASSERT_TRUE(tray);
    EXPECT_FALSE(tray->icon_shown());
    EXPECT_TRUE(pump_until([&] { return tray->icon_shown(); }, 5000ms)) << "the retry timer never came";
    NOTIFYICONDATAW data = tray->notify_data();
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data)) << "the shell holds the icon";
}

TEST(TrayIcon, AnAddAnsweredLateStillCountsWhenTheIconIsThere)
{
    ScriptedShell shell;
    TrayShell late = shell.shell();
    bool first = true;
    late.notify_icon = [&, inner = late.notify_icon](DWORD command, NOTIFYICONDATAW& data) {
        const bool done = inner(command, data);
        if (command == NIM_ADD && std::exchange(first, false))
            return false; // timed out, yet the shell added it
        return done;
    };
    auto tray = TrayIcon::make("Vexilo", TrayIcon::Actions { [] {}, {} }, late);
    ASSERT_TRUE(tray) << tray.error().to_string();
    EXPECT_TRUE(tray->icon_shown());
    EXPECT_EQ(shell.adds(), 1);
    EXPECT_TRUE(shell.timers.empty());
}

TEST(TrayIcon, AnIconWhoseVersionIsRefusedIsThereAndIsNotAddedAgain)
{
    ScriptedShell shell { .refuses_version = true };
    int clicks = 0;
    auto tray = TrayIcon::make("Vexilo", TrayIcon::Actions { [&] { ++clicks; }, {} }, shell.shell());
    ASSERT_TRUE(tray) << tray.error().to_string();
    EXPECT_TRUE(tray->icon_shown());
    EXPECT_EQ(shell.commands, (std::vector<DWORD> { NIM_ADD, NIM_SETVERSION }));
    EXPECT_TRUE(shell.timers.empty()) << "no further try once the icon is there";
    EXPECT_EQ(tray->notify_data().uVersion, 0u) << "the shell goes on with the older notifications";

    // The older notifications carry the mouse message itself in lParam: a click still runs the action.
    SendMessageW(tray->window(), tray_callback_message, 1, WM_LBUTTONUP);
    EXPECT_EQ(clicks, 1);

    // A new taskbar that refuses the version too gets the icon once, and no try after that.
    shell.icon_there = false;
    shell.commands.clear();
    SendMessageW(tray->window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(tray->icon_shown());
    EXPECT_EQ(shell.commands, (std::vector<DWORD> { NIM_ADD, NIM_SETVERSION }));
    EXPECT_TRUE(shell.timers.empty());
    SendMessageW(tray->window(), WM_TIMER, tray_retry_timer, 0);
    EXPECT_EQ(shell.adds(), 1) << "a late timer adds nothing";
}

TEST(TrayIcon, TheTaskbarCreatedBroadcastAddsTheIconAgain)
{
    ScriptedShell shell;
    auto tray = TrayIcon::make("Vexilo", TrayIcon::Actions { [] {}, {} }, shell.shell());
    ASSERT_TRUE(tray);
    shell.commands.clear();
    shell.icon_there = false;
    SendMessageW(tray->window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(shell.commands, (std::vector<DWORD> { NIM_ADD, NIM_SETVERSION }));
}

TEST(TrayIcon, ANewTaskbarsBroadcastBringsTheLostIconBack)
{
    auto tray = TrayIcon::make("Vexilo", [] {});
    ASSERT_TRUE(tray) << tray.error().to_string();
    NOTIFYICONDATAW data = tray->notify_data();
    // What a restarted Explorer knows of the icon: nothing.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    ASSERT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));

    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 2000,
                        &ignored);
    EXPECT_TRUE(pump_until([&] { return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE; }, 5000ms))
        << "the icon was not added again";
}

TEST(TrayIcon, TheSessionsEndRunsTheSessionEndingActionOnlyWhenItReallyEnds)
{
    int clicks = 0;
    int endings = 0;
    auto tray = TrayIcon::make("Vexilo", TrayIcon::Actions { [&] { ++clicks; }, [&] { ++endings; } });
    ASSERT_TRUE(tray);
    EXPECT_EQ(SendMessageW(tray->window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageW(tray->window(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_EQ(endings, 0) << "the end was called off";
    SendMessageW(tray->window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(clicks, 0);
}

TEST(TrayIcon, AChangeOfTheDisplaysTheirScaleOrTheWorkAreaRunsTheDisplayActionOtherSettingsDoNot)
{
    int changes = 0;
    TrayIcon::Actions actions { [] {}, {} };
    actions.display_changed = [&] { ++changes; };
    auto tray = TrayIcon::make("Vexilo", std::move(actions));
    ASSERT_TRUE(tray);
    struct Case {
        UINT message;
        WPARAM wparam;
        int expected_changes;
    };
    const Case cases[] = {
        { WM_DISPLAYCHANGE, 32, 1 },
        { WM_DPICHANGED, MAKEWPARAM(144, 144), 1 },
        { WM_SETTINGCHANGE, SPI_SETWORKAREA, 1 },
        { WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0 },
    };
    for (const Case& c : cases) {
        const int before = changes;
        SendMessageW(tray->window(), c.message, c.wparam, MAKELPARAM(1920, 1080));
        EXPECT_EQ(changes - before, c.expected_changes) << std::hex << c.message << " " << c.wparam;
    }
}

TEST(TrayIcon, LeftClickEventsRunTheActionOthersDoNot)
{
    int clicks = 0;
    auto tray = TrayIcon::make("Vexilo", [&] { ++clicks; });
    ASSERT_TRUE(tray);
    HWND window = tray->window();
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
    SendMessageW(tray.window(), tray_callback_message, 0, event_lparam(WM_LBUTTONUP));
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
        window = tray->window();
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
    ASSERT_TRUE(testing::xdotool_anywhere("search --name 'Wine System Tray' mousemove --window %1 8 8 click 1"));
    EXPECT_TRUE(pump_until([&] { return clicks > 0; }, 5000ms)) << "no click notification arrived";
}

} // namespace
} // namespace vexilo
