#pragma once
// The worker thread's run around its cycles: a cycle, the hook watch, then either the sleep until input
// (while idle) or the pause, until the run is stopped or a cycle says the worker ends; then the
// end-of-run finish. Each step but the cycle (which guards itself) is guarded here as the cycle is: a
// step that throws has failed for this round and the run goes on, and the finish runs whichever way the
// run ends. Portable; the worker thread fills the steps with its parts, tests with fakes.

#include <functional>

namespace vexilo {

struct WorkerRunSteps {
    std::function<bool()> stop_requested;
    // One cycle; false: the worker ends (its view's post was refused).
    std::function<bool()> cycle;
    std::function<void()> watch_hooks;
    // True: the worker's next cycles can only notice input, so it may sleep until input.
    std::function<bool()> idle;
    std::function<void()> wait_for_input;
    // The pause between two cycles; false: a stop came before or during it.
    std::function<bool()> pause;
    // In place of a pause that failed, so that a failing pause never makes the cycles run back to back.
    std::function<void()> fallback_pause;
    std::function<void()> finish;
};

void run_worker(const WorkerRunSteps& steps) noexcept;

} // namespace vexilo
