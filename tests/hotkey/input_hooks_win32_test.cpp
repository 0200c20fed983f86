#include "src/hotkey/input_hooks_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "src/hotkey/hook_watchdog.h"
#include "src/hotkey/input_counters.h"
#include "src/hotkey/input_listener.h"
#include "src/hotkey/input_rings.h"
#include "src/hotkey/input_waiter.h"
#include "src/hotkey/window_events_win32.h"
#include "src/text_capture/keyboard_buffer.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::pump_messages;
using testing::pump_until;

// The hooks are global to the desktop and live as long as this process: one start, one window.
class InputHooks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_suite.open(L"hook target", 1300, 40, 400, 300);
        // The test's windows are its own: the WinEvent hooks hear this process too.
        ASSERT_TRUE(start_input_hooks({ .window_events = WindowEventSources::every_process }));
        // The threads install their hooks a moment later; input before that is no hook's.
        ASSERT_TRUE(
            pump_until([] { return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse); }));
    }
    static void TearDownTestSuite() { s_suite.close(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_suite.get());
        SetForegroundWindow(s_suite.get());
        pump_messages();
    }

    // Real key events through the X server (XTEST), which the hook sees as not injected.
    static bool xdotool_keys(const std::string& keys) { return xdotool("key --delay 20 " + keys); }
    static bool xdotool(const std::string& command) { return testing::xdotool_to_window(s_suite.get(), command); }

    static testing::SuiteWindow s_suite;
};
testing::SuiteWindow InputHooks::s_suite;

void send_key(WORD key, bool up) { ASSERT_TRUE(testing::send_key(key, up)); }

std::uint64_t click_sequence()
{
    const auto click = load_last_click();
    return click ? click->sequence : 0;
}

TEST_F(InputHooks, InjectedLeftPressIsRecordedWithItsPoint)
{
    const std::uint64_t before = click_sequence();
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, { 1420, 180 }));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
    ASSERT_TRUE(pump_until([&] { return click_sequence() > before; })) << "mouse hook never saw the press";
    const auto click = load_last_click();
    ASSERT_TRUE(click);
    EXPECT_EQ(click->sequence, before + 1);
    EXPECT_EQ(click->x, 1420);
    EXPECT_EQ(click->y, 180);
}

TEST_F(InputHooks, RightPressAndMovesAreNotClicks)
{
    // A left press first makes sure the hook is installed.
    const std::uint64_t start = click_sequence();
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
    ASSERT_TRUE(pump_until([&] { return click_sequence() > start; }));
    const std::uint64_t before = click_sequence();
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_RIGHTDOWN));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_RIGHTUP));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, { 1500, 200 }));
    pump_messages(300ms);
    EXPECT_EQ(click_sequence(), before);
}

TEST_F(InputHooks, RealKeysCountAndInjectedKeysAreIgnored)
{
    const std::uint64_t start = load_typed_key_count();
    ASSERT_TRUE(xdotool_keys("a"));
    ASSERT_TRUE(pump_until([&] { return load_typed_key_count() > start; })) << "no real key reached the hook";

    const std::uint64_t before = load_typed_key_count();
    for (int i = 0; i < 3; ++i) {
        send_key('B', false);
        send_key('B', true);
    }
    // A real key after the injected ones: once it is counted, the injected ones have passed the hook.
    ASSERT_TRUE(xdotool_keys("c"));
    ASSERT_TRUE(pump_until([&] { return load_typed_key_count() > before; }));
    pump_messages(200ms);
    EXPECT_EQ(load_typed_key_count(), before + 1);
}

TEST_F(InputHooks, InjectedShiftTapsAreIgnored)
{
    const std::uint64_t taps = load_shift_tap_total();
    const std::uint64_t triples = load_triple_shift_count();
    for (int i = 0; i < 3; ++i) {
        send_key(VK_SHIFT, false);
        send_key(VK_SHIFT, true);
    }
    pump_messages(800ms);
    EXPECT_EQ(load_triple_shift_count(), triples);
    EXPECT_EQ(load_shift_tap_total(), taps);
}

TEST_F(InputHooks, RealTripleShiftTapIsOneTriple)
{
    const std::uint64_t taps = load_shift_tap_total();
    const std::uint64_t triples = load_triple_shift_count();
    ASSERT_TRUE(xdotool_keys("shift shift shift"));
    ASSERT_TRUE(pump_until([&] { return load_triple_shift_count() > triples; }))
        << "taps: " << load_shift_tap_total() - taps;
    EXPECT_EQ(load_triple_shift_count(), triples + 1);
    EXPECT_EQ(load_shift_tap_total(), taps);
}

TEST_F(InputHooks, RealSingleShiftTapIsReportedAfterTheSequenceEnds)
{
    const std::uint64_t taps = load_shift_tap_total();
    ASSERT_TRUE(xdotool_keys("shift"));
    ASSERT_TRUE(pump_until([&] { return load_shift_tap_total() > taps; }));
    EXPECT_EQ(load_shift_tap_total(), taps + 1);
}

// A Shift poller's loop as the program runs it: it sleeps until a key event or the end of a pending
// sequence. A tap of a person's speed wakes it, and the tap counts when its sequence ends. (How few
// wake-ups that takes, where a 15 ms poll would make dozens, is input_sources_win32_bench's figure.)
TEST_F(InputHooks, ARealShiftTapWakesASleepingPollerWhichSeesItWhenItsSequenceEnds)
{
    const std::uint64_t taps = load_shift_tap_total();
    std::atomic<bool> ready { false };
    std::atomic<bool> done { false };
    std::atomic<bool> wakes_on_input { false };
    std::atomic<int> wakes { 0 };
    std::atomic<std::uint64_t> seen { taps };
    std::thread poller([&] {
        InputWaiter waiter({ .keys = true }, 15ms);
        wakes_on_input = waiter.wakes_on_input();
        ready = true;
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < give_up) {
            seen = load_shift_tap_total();
            if (seen != taps)
                break;
            waiter.wait_until(pending_shift_sequence_end().value_or(give_up));
            ++wakes;
        }
        done = true;
    });
    ASSERT_TRUE(pump_until([&] { return ready.load(); }));
    EXPECT_TRUE(wakes_on_input);
    EXPECT_TRUE(xdotool("keydown shift sleep 0.06 keyup shift"));
    EXPECT_TRUE(pump_until([&] { return done.load(); }, 12s));
    poller.join();
    EXPECT_EQ(seen, taps + 1);
    EXPECT_GE(wakes, 1);
}

TEST_F(InputHooks, AClickWakesAWaiterForClicksAndNotOneForKeys)
{
    std::atomic<bool> ready { false };
    std::atomic<bool> done { false };
    std::atomic<bool> click_woke { false };
    std::atomic<bool> key_woke { false };
    std::thread waiting([&] {
        InputWaiter clicks({ .clicks = true }, 20ms);
        InputWaiter keys({ .keys = true }, 20ms);
        // Reports before the test's click are not the test's.
        clicks.wait_for(0ms);
        keys.wait_for(0ms);
        ready = true;
        click_woke = clicks.wait_for(10s).input;
        key_woke = static_cast<bool>(keys.wait_for(0ms));
        done = true;
    });
    ASSERT_TRUE(pump_until([&] { return ready.load(); }));
    const std::uint64_t before = click_sequence();
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, { 1420, 180 }));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
    pump_messages(60ms);
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
    EXPECT_TRUE(pump_until([&] { return done.load(); }, 12s));
    waiting.join();
    EXPECT_GT(click_sequence(), before);
    EXPECT_TRUE(click_woke);
    EXPECT_FALSE(key_woke);
}

// What changes on screen without input wakes a thread that waits for changes at once, and its wait says
// it was a change on screen: here another window in front. A waiter for keys sleeps on. (Wine 8 tells
// neither the location changes of windows and carets nor a background window's end; on Windows those wake
// it too.)
TEST_F(InputHooks, ChangesOnScreenWakeAWaiterForChangesAndNotOneForKeys)
{
    ASSERT_TRUE(pump_until([] { return input_hook_running(InputHook::window_events); }));
    // Wine 8 raises a thread's WinEvents only once that thread has taken a message after the hooks came
    // (its view of the desktop's hooks is renewed with each message it takes); until then it raises none.
    PostMessageW(s_suite.get(), WM_NULL, 0, 0);
    pump_messages();
    InputWaiter changes({ .windows = true }, 20ms);
    InputWaiter keys({ .keys = true }, 20ms);
    EXPECT_TRUE(changes.wakes_on_changes());
    UniqueWindow other;
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<HWND()> in_front;
    };
    const Case cases[] = {
        { "a new window comes to the front", [&] { other = testing::make_test_window(L"another", 200, 200, 200, 100); },
          [&] { return other.get(); } },
        { "the first comes back to the front", [] { SetForegroundWindow(s_suite.get()); },
          [] { return s_suite.get(); } },
    };
    // The window in front as the worker would have seen it. (Wine 8 raises no foreground event: the focus
    // moving into the new window is what wakes.)
    watch_foreground_window(reinterpret_cast<WindowHandle>(s_suite.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes of the case before are told by now.
        pump_messages(100ms);
        changes.wait_for(0ms);
        keys.wait_for(0ms);
        c.change();
        EXPECT_TRUE(pump_until([&] { return GetForegroundWindow() == c.in_front(); })) << "not in front";
        const InputWake woke = changes.wait_for(10s);
        EXPECT_TRUE(woke.window_only());
        EXPECT_FALSE(keys.wait_for(0ms));
    }
}

// What the worker saw in its cycle is what the rules watch: the foreground window's root with its thread
// and process, and the root of the window the panel was placed for. A caret moving in the window watched
// in front then wakes the waiters, a window moving elsewhere does not; both reports take the hooks'
// procedure's path.
TEST_F(InputHooks, TheWorkersLooksAreWhatTheRulesWatch)
{
    const UniqueWindow edit(CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 130, 200, 24, s_suite.get(),
                                            nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(edit);
    const auto handle_of = [](HWND window) { return reinterpret_cast<WindowHandle>(window); };
    watch_foreground_window(handle_of(edit.get()));
    watch_anchor_window(handle_of(edit.get()));
    const WatchedWindow suite { handle_of(s_suite.get()), GetCurrentThreadId(), GetCurrentProcessId() };
    EXPECT_EQ(watched_windows().foreground, suite);
    EXPECT_EQ(watched_windows().anchor, suite);
    EXPECT_EQ(watched_windows().skipped_process, 0u) << "the tests' hooks hear their own process";

    InputWaiter changes({ .windows = true }, 20ms);
    pump_messages(100ms);
    changes.wait_for(0ms);
    report_window_event(
        { EVENT_OBJECT_LOCATIONCHANGE, handle_of(edit.get()), OBJID_CARET, CHILDID_SELF, GetCurrentThreadId() });
    EXPECT_TRUE(changes.wait_for(0ms).window_only());
    const UniqueWindow elsewhere(CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"elsewhere", WS_POPUP, 10, 700, 100, 40,
                                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(elsewhere);
    report_window_event(
        { EVENT_OBJECT_LOCATIONCHANGE, handle_of(elsewhere.get()), OBJID_WINDOW, CHILDID_SELF, GetCurrentThreadId() });
    EXPECT_FALSE(changes.wait_for(0ms));

    watch_anchor_window(0);
    EXPECT_EQ(watched_windows().anchor, WatchedWindow {});
    SetFocus(s_suite.get());
}

TEST_F(InputHooks, FastRealTypingReachesTheKeyboardBufferExactlyAsTyped)
{
    SharedBool active = make_shared_bool();
    KeyboardBuffer buffer(active);
    ASSERT_TRUE(buffer.poll(true)); // meets the window in front
    // No pause between the keys: many keys, Shift among them, fall between two polls.
    ASSERT_TRUE(xdotool("type --delay 0 'The quick brown fox, jumps over 2 lazy dogs!'"));
    const std::string expected = "The quick brown fox, jumps over 2 lazy dogs!";
    EXPECT_TRUE(pump_until([&] {
        EXPECT_TRUE(buffer.poll(true));
        return buffer.text() == expected;
    })) << buffer.text();
}

TEST_F(InputHooks, FocusMovesBetweenFieldsReachTheFocusRingInOrder)
{
    ASSERT_TRUE(pump_until([] { return input_hook_running(InputHook::focus); }));
    const auto edit = [](int y) {
        return UniqueWindow(CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, y, 200, 24,
                                            s_suite.get(), nullptr, GetModuleHandleW(nullptr), nullptr));
    };
    const UniqueWindow first = edit(10);
    const UniqueWindow second = edit(50);
    ASSERT_TRUE(first && second);
    FocusEventReader reader;
    ASSERT_TRUE(reader.take()); // the reader's first look only learns the hook's installation
    SetFocus(first.get());
    SetFocus(second.get());
    std::vector<FocusEvent> seen;
    const auto heard = [&](HWND window) {
        return std::ranges::any_of(
            seen, [&](const FocusEvent& event) { return event.window == reinterpret_cast<std::uintptr_t>(window); });
    };
    EXPECT_TRUE(pump_until([&] {
        if (std::optional<FocusEventBatch> batch = reader.take())
            seen.insert(seen.end(), batch->events.begin(), batch->events.end());
        return heard(second.get());
    })) << seen.size()
        << " moves heard";
    ASSERT_TRUE(heard(first.get()));
    const auto at = [&](HWND window) {
        return std::ranges::find_if(
                   seen,
                   [&](const FocusEvent& event) { return event.window == reinterpret_cast<std::uintptr_t>(window); })
            ->at;
    };
    EXPECT_LE(at(first.get()), at(second.get()));
    SetFocus(s_suite.get());
}

// Every thread has a focus of its own: a background application that moves it within its own window is
// not where the user types, and its move must not cut the keys typed in front.
TEST_F(InputHooks, FocusMovesInABackgroundWindowAreNotTold)
{
    ASSERT_TRUE(pump_until([] { return input_hook_running(InputHook::focus); }));
    FocusEventReader reader;
    ASSERT_TRUE(reader.take()); // the reader's first look only learns the hook's installation
    std::atomic<std::uintptr_t> background_edit { 0 };
    std::thread background([&] {
        const UniqueWindow top(CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"background", WS_POPUP, 10, 600, 300, 100,
                                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        if (!top)
            return;
        const UniqueWindow edit(CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24,
                                                top.get(), nullptr, GetModuleHandleW(nullptr), nullptr));
        ShowWindow(top.get(), SW_SHOWNOACTIVATE);
        SetFocus(edit.get());
        background_edit = reinterpret_cast<std::uintptr_t>(edit.get());
        pump_messages();
    });
    background.join();
    ASSERT_NE(background_edit.load(), 0u);
    // With no window manager, Wine's SetFocus in the background window also moved the X input focus. Once
    // this thread reads that X event, Wine makes the desktop the foreground unless the X focus is on one
    // of its windows again; under load that came before the move in front below reached the hook. So
    // the X focus goes back to the suite's window first, then the foreground.
    ASSERT_TRUE(xdotool(""));
    SetForegroundWindow(s_suite.get());
    ASSERT_TRUE(pump_until([] { return GetForegroundWindow() == s_suite.get(); }));

    // A move in front afterwards marks the end of what the ring has to tell.
    const UniqueWindow front(CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 90, 200, 24,
                                             s_suite.get(), nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(front);
    SetFocus(front.get());
    std::vector<FocusEvent> seen;
    const auto heard = [&](std::uintptr_t window) {
        return std::ranges::any_of(seen, [&](const FocusEvent& event) { return event.window == window; });
    };
    EXPECT_TRUE(pump_until([&] {
        if (std::optional<FocusEventBatch> batch = reader.take())
            seen.insert(seen.end(), batch->events.begin(), batch->events.end());
        return heard(reinterpret_cast<std::uintptr_t>(front.get()));
    })) << seen.size()
        << " moves heard";
    EXPECT_FALSE(heard(background_edit.load())) << "the background window's move was told";
    SetFocus(s_suite.get());
}

TEST_F(InputHooks, AHookProcedureRunsWhileAReaderHoldsTheGestureLock)
{
    const std::unique_lock<std::mutex> held = lock_shift_gesture_readers();
    ASSERT_TRUE(held.owns_lock());
    MouseEventReader mouse;
    ASSERT_TRUE(mouse.take());
    const std::uint64_t before = click_sequence();
    const std::uint64_t typed = load_typed_key_count();
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
    ASSERT_TRUE(xdotool_keys("x"));
    // Both hooks reported and returned while the lock is still held.
    EXPECT_TRUE(pump_until([&] { return click_sequence() > before && load_typed_key_count() > typed; }));
    std::size_t presses = 0;
    EXPECT_TRUE(pump_until([&] {
        if (std::optional<MouseEventBatch> batch = mouse.take())
            presses += batch->events.size();
        return presses >= 2;
    }));
}

// The watch on samples of the real system, each taken once the hooks have reported the input just made
// (the system's stamp of it is no later than the hooks' last run, within the slack), and looked at with a
// clock that leaps past the watch's second at every look: live hooks leave nothing unreported, however
// long the watch waits. (The watch's own timing is hook_watchdog_test's; a real second here would be a
// margin a loaded machine can eat.)
class InputHookWatchSamples {
public:
    // Makes the input, then samples until the hooks' report covers it; false when it could not be made or
    // no hook reported it in time.
    bool after(const std::function<bool()>& input)
    {
        const std::uint32_t made = GetTickCount();
        if (!input())
            return false;
        return pump_until(
            [&] {
                m_sample = hook_watch_sample();
                return m_sample && !tick_after(made, m_sample->last_input_tick) &&
                    !tick_after(m_sample->last_input_tick, m_sample->last_hook_tick + stamp_slack_ms);
            },
            10s);
    }
    // The latest sample's input and report, looked at `leap` after the last look.
    bool trips_after(std::chrono::milliseconds leap)
    {
        m_now += static_cast<std::uint32_t>(leap.count());
        HookWatchSample at = *m_sample;
        at.now_tick = m_now;
        return m_watchdog.check(at);
    }
    std::string last() const
    {
        if (!m_sample)
            return "no sample";
        return "input at " + std::to_string(m_sample->last_input_tick) + ", hook at " +
            std::to_string(m_sample->last_hook_tick);
    }

private:
    HookWatchdog m_watchdog;
    std::optional<HookWatchSample> m_sample;
    std::uint32_t m_now = GetTickCount();
};

TEST_F(InputHooks, LiveHooksAreLeftAloneByTheWatch)
{
    // Moves a person's few tens of milliseconds apart.
    InputHookWatchSamples watch;
    for (int step = 0; step < 30; ++step) {
        const auto move = [&] { return testing::send_mouse(MOUSEEVENTF_MOVE, { 1350 + step, 120 }); };
        ASSERT_TRUE(watch.after(move)) << "move " << step << " was never reported: " << watch.last();
        EXPECT_FALSE(watch.trips_after(2 * std::chrono::milliseconds(unreported_input_limit_ms))) << "move " << step;
        pump_messages(40ms);
    }
}

// Wine stamps the last input a millisecond after the hook ran; nothing follows it here.
TEST_F(InputHooks, LiveHooksAreLeftAloneAfterTheLastInput)
{
    InputHookWatchSamples watch;
    ASSERT_TRUE(watch.after([] { return testing::send_mouse(MOUSEEVENTF_MOVE, { 1360, 130 }); })) << watch.last();
    ASSERT_TRUE(watch.after([] { return xdotool_keys("x"); })) << watch.last();
    for (int look = 0; look < 3; ++look)
        EXPECT_FALSE(watch.trips_after(1500ms)) << "look " << look;
}

TEST_F(InputHooks, RemovedHooksAreInstalledAgainOnceInputWentUnreportedForASecond)
{
    remove_input_hooks();
    ASSERT_TRUE(
        pump_until([] { return !input_hook_running(InputHook::keyboard) && !input_hook_running(InputHook::mouse); }));
    const std::uint64_t before = click_sequence();
    InputHookWatch watch;
    const auto start = std::chrono::steady_clock::now();
    bool reinstalled = false;
    for (int step = 0; !reinstalled && std::chrono::steady_clock::now() - start < 5s; ++step) {
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, { 1350 + step % 40, 150 }));
        reinstalled = watch.check();
        pump_messages(80ms);
    }
    ASSERT_TRUE(reinstalled) << "the watch never noticed";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(click_sequence(), before) << "no hook ran in between";
    ASSERT_TRUE(
        pump_until([] { return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse); }));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
    EXPECT_TRUE(pump_until([&] { return click_sequence() > before; })) << "the reinstalled hook sees nothing";
    EXPECT_FALSE(watch.check());
}

} // namespace
} // namespace vexilo
