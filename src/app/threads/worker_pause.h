#pragma once
// The worker's pause after a cycle: one cycle period, or less when the clipboard engine's scheduled read
// falls due sooner, so that the read is taken when it is due rather than up to a cycle later. A read
// already past due (waiting for held keys) leaves the period as it is. Portable; the worker thread and
// the tests' worker runner both pause this way. At rest the worker thread waits for input or a change
// instead (worker_may_wait_for_input, worker_rest_until).

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <optional>

#include "src/model/engine_clock.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds worker_cycle_period { 80 };
// The longest the resting worker sleeps without input, a change or a deadline (see
// worker_may_wait_for_input): its heartbeat, for what nothing tells (the hook watch, an application that
// scrolls its text by itself). A stop of the run ends the sleep at once.
inline constexpr std::chrono::milliseconds worker_idle_wait_limit { 1000 };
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
    // The WinEvent hooks run and wake the worker, and so do the translations' answers and the settings'
    // changes: what is shown can change only at a wake or at a deadline of a part.
    bool changes_wake = false;
    // The last cycle posted no view and the overlay was last given a view that shows nothing.
    bool showing_nothing = false;
    // The last cycle posted no view (whatever the overlay shows).
    bool quiet = false;
    // A scheduled clipboard read, a restore of the user's clipboard still owed or watched for (a late
    // answer to the copy is no event), or a UI Automation capture in progress: each wants the next cycles.
    bool capture_in_play = false;
    // Typed text or a cached clipboard selection: it changes only with input or a change on screen.
    bool capture_held = false;
    // Hovering translates: a pointer that comes to rest matters, and the hooks report no moves.
    bool hover_enabled = false;
    // A translation request runs; its answer comes without input.
    bool translation_in_flight = false;
    // The user's last input (moves included) is less than worker_input_grace old.
    bool recent_input = false;
};

// While nothing is shown and nothing is in play, a cycle's only job is to notice input: the worker may
// sleep until the hooks report a key or a press, or worker_idle_wait_limit at the longest (the hook
// watch and what may change without input, such as a window that takes the focus by itself). With the
// dot or a panel shown, a held capture or a translation running, it may rest as well when every change
// that could alter them wakes it.
inline bool worker_may_wait_for_input(const WorkerIdleFacts& facts)
{
    if (!facts.hooks_running || facts.capture_in_play || facts.hover_enabled || facts.recent_input)
        return false;
    if (facts.showing_nothing && !facts.capture_held && !facts.translation_in_flight)
        return true;
    return facts.changes_wake && facts.quiet;
}

// When the resting worker's sleep ends without a wake: at the heartbeat, or at the nearest deadline of a
// part that is still to come (one already past is the part's to handle when something else wakes it).
inline EngineInstant worker_rest_until(EngineInstant now, std::initializer_list<std::optional<EngineInstant>> deadlines)
{
    EngineInstant until = now + worker_idle_wait_limit;
    for (const std::optional<EngineInstant>& deadline : deadlines) {
        if (deadline && *deadline > now)
            until = std::min(until, *deadline);
    }
    return until;
}

} // namespace vexilo
