#pragma once
// InputWaiter: a thread's sleep until the input hooks report what it waits for (key events, left
// presses and releases, changes) or until a deadline of its own, in place of a poll at a fixed period. A
// report made while the thread was not waiting is kept, so the next wait returns at once: a thread that
// looks at the counters, then waits, never sleeps through an event that came in between. The wait says
// what woke it, so that a thread can tell the user's input from a change on screen.
//
// Each waiter belongs to one thread. The hooks wake waiters without a lock or an allocation (a set
// event per waiter, set only by the first of the reports it has not yet taken). Windows only (defined in
// input_waiter_win32.cpp); the header is portable.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "src/model/engine_clock.h"

namespace vexilo {

struct InputWakeKinds {
    bool keys = false;   // every key event, injected ones too
    bool clicks = false; // every left press and release
    // every change outside the user's input that can change what the overlay shows and is no window's
    // (a translation's answer, a setting, the displays; report_outside_change)
    bool changes = false;
    // every change on screen the WinEvent hooks tell (another window in front, a window moved or gone,
    // the focus, caret or selection in front; report_window_change)
    bool windows = false;
};

// What ended a wait; nothing at all when its deadline did.
struct InputWake {
    bool input = false;  // a key event, a left press or release
    bool change = false; // a change that is no window's, or wake()
    bool window = false; // a change on screen

    explicit operator bool() const { return input || change || window; }
    // Only changes on screen: a wake that may wait for its cycle's turn.
    bool window_only() const { return window && !input && !change; }
};

class InputWaiter {
public:
    // When no wake-up can be made for it, the waiter sleeps at most `fallback_period` at a time, as the
    // poller it replaces did.
    InputWaiter(InputWakeKinds kinds, std::chrono::milliseconds fallback_period);
    ~InputWaiter();
    InputWaiter(const InputWaiter&) = delete;
    InputWaiter& operator=(const InputWaiter&) = delete;

    // Sleeps until input of the waiter's kinds was reported since the last wait returned, or until the
    // deadline (none: no deadline).
    InputWake wait_until(std::optional<EngineInstant> deadline);
    InputWake wait_for(std::chrono::milliseconds timeout) { return wait_until(EngineClock::now() + timeout); }
    // The same wait for only some of the waiter's kinds: the reports of its other kinds made before this
    // wait returns are folded into it and end no wait, now or later. wake() still ends it.
    InputWake wait_until(std::optional<EngineInstant> deadline, InputWakeKinds only);
    // Any thread: the current wait, or else the next one, returns at once, as after a change. Nothing
    // while the waiter only sleeps out its fallback period, which is short.
    void wake();

    // False when the waiter only sleeps out its fallback period.
    bool wakes_on_input() const { return m_slot != no_slot; }
    // Also false while the WinEvent hooks do not run: a change on screen would then go untold.
    bool wakes_on_changes() const;

private:
    InputWake wait_for_kinds(std::optional<EngineInstant> deadline, std::uint8_t kinds);

    static constexpr std::size_t no_slot = static_cast<std::size_t>(-1);
    std::size_t m_slot = no_slot;
    std::uint8_t m_kinds = 0;
    std::chrono::milliseconds m_fallback_period;
};

// Any thread, at once and without a lock: the WinEvent hooks saw a change on screen that concerns the
// overlay (window_events_win32.h). The waiters for windows' changes wake, and their wait says so.
void report_window_change() noexcept;

} // namespace vexilo
