#pragma once
// The worker thread's run around its cycles: a cycle, the hook watch, then either the rest until a wake
// (while idle) or the pause, until the run is stopped or a cycle says the worker ends; then the
// end-of-run finish. Each step but the cycle (which guards itself) is guarded here as the cycle is: a
// step that throws has failed for this round and the run goes on, and the finish runs whichever way the
// run ends. A rest or a pause that fails is made up for by the fallback pause, so the cycles never run
// back to back.
//
// The rest ends at once for the user's input, a translation's answer, a settings change, a stop or the
// nearest deadline of the worker's parts. A change on screen ends it too, but never sooner than one cycle
// period after the last cycle's start: the changes in between fold into that one cycle, so a stream of
// them (a console scrolling, a window dragged) runs at most the cycle's rate.
//
// Portable; the worker thread fills the steps with its parts, tests with fakes on a clock of their own.

#include <functional>
#include <optional>

#include "src/hotkey/input_waiter.h"
#include "src/model/engine_clock.h"

namespace vexilo {

struct WorkerRunSteps {
    std::function<bool()> stop_requested;
    // One cycle; false: the worker ends (its view's post was refused).
    std::function<bool()> cycle;
    std::function<void()> watch_hooks;
    // True: the worker's next cycles can only notice input or a change, so it may rest until a wake.
    std::function<bool()> idle;
    std::function<EngineInstant()> now;
    // When the rest ends without a wake (worker_rest_until of the parts' deadlines).
    std::function<EngineInstant()> rest_until;
    // Sleeps until a wake or the deadline; `window_changes` false: changes on screen end no wait.
    std::function<InputWake(std::optional<EngineInstant> deadline, bool window_changes)> wait;
    // The pause between two cycles; false: a stop came before or during it.
    std::function<bool()> pause;
    // In place of a pause or a rest that failed.
    std::function<void()> fallback_pause;
    std::function<void()> finish;
};

void run_worker(const WorkerRunSteps& steps) noexcept;

} // namespace vexilo
