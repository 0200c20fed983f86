#pragma once
// InputWaiter: a thread's sleep until the input hooks report what it waits for (key events, left
// presses and releases) or until a deadline of its own, in place of a poll at a fixed period. A report
// made while the thread was not waiting is kept, so the next wait returns at once: a thread that looks
// at the counters, then waits, never sleeps through an event that came in between.
//
// Each waiter belongs to one thread. The hooks wake waiters without a lock or an allocation (a set
// event per waiter). Windows only (defined in input_waiter_win32.cpp); the header is portable.

#include <chrono>
#include <cstddef>
#include <optional>

#include "src/model/engine_clock.h"

namespace vexilo {

struct InputWakeKinds {
    bool keys = false;   // every key event, injected ones too
    bool clicks = false; // every left press and release
    // every change outside the user's input that can change what the overlay shows (WinEvents of
    // windows, focus, caret and selection; answers; settings)
    bool changes = false;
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
    // deadline (none: no deadline). True when input woke it.
    bool wait_until(std::optional<EngineInstant> deadline);
    bool wait_for(std::chrono::milliseconds timeout) { return wait_until(EngineClock::now() + timeout); }
    // Any thread: the current wait, or else the next one, returns at once, as after a report (true).
    // Nothing while the waiter only sleeps out its fallback period, which is short.
    void wake();

    // False when the waiter only sleeps out its fallback period.
    bool wakes_on_input() const { return m_slot != no_slot; }
    // Also false while the WinEvent hooks do not run: a change on screen would then go untold.
    bool wakes_on_changes() const;

private:
    static constexpr std::size_t no_slot = static_cast<std::size_t>(-1);
    std::size_t m_slot = no_slot;
    std::chrono::milliseconds m_fallback_period;
};

} // namespace vexilo
