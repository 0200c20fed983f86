// The WinEvent hooks as the program installs them: the program's own windows wake nobody. (How the hooks
// wake for the windows of the test's own process is input_hooks_win32_test's; which events count is
// window_event_filter_test's.)

#include "src/hotkey/window_events_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "src/hotkey/input_waiter.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::pump_messages;
using testing::pump_until;

// The settings window in front, as the worker saw it: the focus moves between its fields. Windows does
// not tell the program its own events; Wine 8 still does (it ignores the flag), and the rules drop them
// since the window they would concern is the program's. The focus hook, which hears every process, shows
// that the moves were told.
TEST(WindowEvents, FocusMovesInTheProgramsOwnWindowWakeNobody)
{
    testing::SuiteWindow front;
    front.open(L"own window", 1300, 40, 400, 300);
    ASSERT_TRUE(start_input_hooks());
    ASSERT_TRUE(pump_until(
        [] { return input_hook_running(InputHook::window_events) && input_hook_running(InputHook::focus); }));
    // Wine 8 raises a thread's WinEvents only once that thread has taken a message after the hooks came.
    PostMessageW(front.get(), WM_NULL, 0, 0);
    pump_messages();
    const auto edit = [&](int y) {
        return UniqueWindow(CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, y, 200, 24,
                                            front.get(), nullptr, GetModuleHandleW(nullptr), nullptr));
    };
    const UniqueWindow first = edit(10);
    const UniqueWindow second = edit(50);
    ASSERT_TRUE(first && second);
    watch_foreground_window(reinterpret_cast<WindowHandle>(front.get()));
    FocusEventReader focus;
    ASSERT_TRUE(focus.take()); // the reader's first look only learns the hook's installation
    InputWaiter changes({ .windows = true }, 20ms);
    changes.wait_for(0ms);

    SetFocus(first.get());
    SetFocus(second.get());
    std::vector<FocusEvent> told;
    EXPECT_TRUE(pump_until([&] {
        if (std::optional<FocusEventBatch> batch = focus.take())
            told.insert(told.end(), batch->events.begin(), batch->events.end());
        return std::ranges::any_of(told, [&](const FocusEvent& event) {
            return event.window == reinterpret_cast<std::uintptr_t>(second.get());
        });
    })) << "the focus moves were never told";
    EXPECT_FALSE(changes.wait_for(300ms)) << "an own window's focus move woke the waiter";
}

} // namespace
} // namespace vexilo
