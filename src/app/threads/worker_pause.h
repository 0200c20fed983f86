#pragma once
// The worker's pause after a cycle: one cycle period, or less when the clipboard engine's scheduled read
// falls due sooner, so that the read is taken when it is due rather than up to a cycle later. A read
// already past due (waiting for held keys) leaves the period as it is. Portable; the worker thread and
// the tests' worker runner both pause this way. While idle the worker thread waits for input instead
// (worker_may_wait_for_input).

#include <algorithm>
#include <chrono>
#include <optional>

#include "src/model/engine_clock.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds worker_cycle_period { 80 };
// The longest the idle worker sleeps without input (see worker_may_wait_for_input); a stop of the run
// ends the sleep at once.
inline constexpr std::chrono::milliseconds worker_idle_wait_limit { 500 };
// How long after the user's last input the worker keeps its cycle: a foreground change that input causes
// (a click's activation, Alt+Tab) comes after the hooks saw that input, and the keyboard buffer must see
// it before the next keys.
inline constexpr std::chrono::milliseconds worker_input_grace { 1000 };

inline std::chrono::milliseconds worker_pause(std::optional<EngineInstant> read_deadline, EngineInstant now)
{
    if (!read_deadline || *read_deadline <= now)
        return worker_cycle_period;
    return std::min(worker_cycle_period, std::chrono::ceil<std::chrono::milliseconds>(*read_deadline - now));
}

// What the worker knows after a cycle that decides whether its next cycles can only notice input.
struct WorkerIdleFacts {
    // Both input hooks run, so every key and press reaches the engines through the rings and wakes the
    // worker; without them the engines poll, and the worker keeps its cycle.
    bool hooks_running = false;
    // The last cycle posted no view and the overlay was last given a view that shows nothing.
    bool showing_nothing = false;
    // Typed text, a scheduled or cached clipboard read, or a UI Automation capture in progress.
    bool capture_in_play = false;
    // Hovering translates: a pointer that comes to rest matters, and the hooks report no moves.
    bool hover_enabled = false;
    // A translation request runs; its answer comes without input.
    bool translation_in_flight = false;
    // The user's last input (moves included) is less than worker_input_grace old.
    bool recent_input = false;
};

// While nothing is shown and nothing is in play, a cycle's only job is to notice input: the worker may
// sleep until the hooks report a key or a press, or worker_idle_wait_limit at the longest (the hook
// watch and what may change without input, such as a window that takes the focus by itself).
inline bool worker_may_wait_for_input(const WorkerIdleFacts& facts)
{
    return facts.hooks_running && facts.showing_nothing && !facts.capture_in_play && !facts.hover_enabled &&
        !facts.translation_in_flight && !facts.recent_input;
}

} // namespace vexilo
