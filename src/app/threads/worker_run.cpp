#include "src/app/threads/worker_run.h"

#include <algorithm>

#include "src/app/threads/worker_pause.h"

namespace vexilo {
namespace {

// A step that throws has failed: `failed` is its answer then.
template <typename Answer>
Answer guarded(const std::function<Answer()>& step, Answer failed) noexcept
{
    try {
        return step();
    } catch (...) {
        return failed;
    }
}

void guarded(const std::function<void()>& step) noexcept
{
    try {
        step();
    } catch (...) {
    }
}

// Runs the finish however the loop is left.
struct FinishAtEnd {
    const std::function<void()>& finish;
    ~FinishAtEnd() { guarded(finish); }
};

// The rest after the cycle that started at `cycle_started`, until a wake or the parts' deadline.
void rest(const WorkerRunSteps& steps, EngineInstant cycle_started)
{
    const EngineInstant until = steps.rest_until();
    if (!steps.wait(until, true).window_only())
        return;
    // A change on screen: the next cycle comes a cycle period after this one's start at the soonest, and
    // what else changes on screen until then is what it will find. Anything else still wakes it at once.
    const EngineInstant turn = cycle_started + worker_cycle_period;
    if (steps.now() < turn)
        steps.wait(std::min(until, turn), false);
}

bool rested(const WorkerRunSteps& steps, EngineInstant cycle_started) noexcept
{
    try {
        rest(steps, cycle_started);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void run_worker(const WorkerRunSteps& steps) noexcept
{
    const FinishAtEnd finish_at_end { steps.finish };
    for (;;) {
        // A stop that cannot be read is not asked for.
        if (guarded(steps.stop_requested, false))
            break;
        // A clock that cannot be read fails the rest that follows.
        const std::optional<EngineInstant> cycle_started = guarded<std::optional<EngineInstant>>(
            [&]() -> std::optional<EngineInstant> { return steps.now(); }, std::nullopt);
        // The cycle guards itself; one that escapes anyway is a failed cycle, not the worker's end.
        if (!guarded(steps.cycle, true))
            break;
        guarded(steps.watch_hooks);
        // A failed look keeps the cycle: the worker sleeps only when it knows it may.
        if (guarded(steps.idle, false)) {
            if (!cycle_started || !rested(steps, *cycle_started))
                guarded(steps.fallback_pause);
            continue;
        }
        try {
            if (!steps.pause())
                break;
        } catch (...) {
            guarded(steps.fallback_pause);
        }
    }
}

} // namespace vexilo
