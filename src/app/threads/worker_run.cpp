#include "src/app/threads/worker_run.h"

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

} // namespace

void run_worker(const WorkerRunSteps& steps) noexcept
{
    const FinishAtEnd finish_at_end { steps.finish };
    // A stop that cannot be read is not asked for; the cycle guards itself, and one that escapes anyway
    // is a failed cycle, not the worker's end.
    while (!guarded(steps.stop_requested, false) && guarded(steps.cycle, true)) {
        guarded(steps.watch_hooks);
        // A failed look keeps the cycle: the worker sleeps only when it knows it may.
        if (guarded(steps.idle, false)) {
            guarded(steps.wait_for_input);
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
