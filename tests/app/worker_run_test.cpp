// The worker's run around its cycles: a step that throws fails for that round and the run goes on, and
// the end-of-run finish runs however the run ends.

#include "src/app/threads/worker_run.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vexilo {
namespace {

// A run of fakes that counts what ran; `throwing` names the step that throws every time.
struct FakeRun {
    std::string throwing;
    int cycles_left = 5;
    bool idle = false;
    int cycles = 0;
    int waits = 0;
    int pauses = 0;
    int fallback_pauses = 0;
    int finishes = 0;

    void maybe_throw(const char* step) const
    {
        if (throwing == step)
            throw std::runtime_error(std::string(step) + " failed");
    }

    WorkerRunSteps steps()
    {
        WorkerRunSteps steps;
        steps.stop_requested = [this] {
            maybe_throw("stop_requested");
            return false;
        };
        steps.cycle = [this] {
            ++cycles;
            return --cycles_left > 0;
        };
        steps.watch_hooks = [this] { maybe_throw("watch_hooks"); };
        steps.idle = [this] {
            maybe_throw("idle");
            return idle;
        };
        steps.wait_for_input = [this] {
            ++waits;
            maybe_throw("wait_for_input");
        };
        steps.pause = [this] {
            ++pauses;
            maybe_throw("pause");
            return true;
        };
        steps.fallback_pause = [this] { ++fallback_pauses; };
        steps.finish = [this] {
            ++finishes;
            maybe_throw("finish");
        };
        return steps;
    }
};

TEST(WorkerRun, AStepThatThrowsFailsForItsRoundAndTheRunGoesOnToItsFinish)
{
    struct Case {
        const char* throwing;
        bool idle;
        int waits;
        int pauses;
        int fallback_pauses;
    };
    // Five cycles, the last of which ends the worker: four rounds of rest between them.
    const Case cases[] = {
        { "", false, 0, 4, 0 },
        { "watch_hooks", false, 0, 4, 0 },
        { "watch_hooks", true, 4, 0, 0 },
        { "idle", true, 0, 4, 0 }, // a failed look keeps the cycle
        { "wait_for_input", true, 4, 0, 0 },
        { "pause", false, 0, 4, 4 },
        { "stop_requested", false, 0, 4, 0 },
        { "finish", false, 0, 4, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("throwing: ") + c.throwing + (c.idle ? ", idle" : ""));
        FakeRun run { .throwing = c.throwing, .idle = c.idle };
        run_worker(run.steps());
        EXPECT_EQ(run.cycles, 5);
        EXPECT_EQ(run.waits, c.waits);
        EXPECT_EQ(run.pauses, c.pauses);
        EXPECT_EQ(run.fallback_pauses, c.fallback_pauses);
        EXPECT_EQ(run.finishes, 1);
    }
}

TEST(WorkerRun, AStopOrAPauseThatGivesWayEndsTheRunWithItsFinish)
{
    FakeRun stopped;
    WorkerRunSteps steps = stopped.steps();
    steps.stop_requested = [] { return true; };
    run_worker(steps);
    EXPECT_EQ(stopped.cycles, 0);
    EXPECT_EQ(stopped.finishes, 1);

    FakeRun paused;
    steps = paused.steps();
    steps.pause = [] { return false; };
    run_worker(steps);
    EXPECT_EQ(paused.cycles, 1);
    EXPECT_EQ(paused.finishes, 1);
}

TEST(WorkerRun, ACycleThatThrowsAnywayIsAFailedCycleNotTheWorkersEnd)
{
    FakeRun run;
    WorkerRunSteps steps = run.steps();
    int throws_left = 2;
    steps.cycle = [&] {
        ++run.cycles;
        if (throws_left-- > 0)
            throw std::runtime_error("cycle failed");
        return --run.cycles_left > 0;
    };
    run_worker(steps);
    EXPECT_EQ(run.cycles, 7);
    EXPECT_EQ(run.finishes, 1);
}

// The resting worker's sleep ends at a wake (input, a change on screen, a translation's answer, a
// settings change, a part's deadline: the waiter does not say which), and each wake brings exactly one
// cycle before the next sleep, never a pause. A stop's wake brings none: the run ends with its finish.
TEST(WorkerRun, EachWakeFromRestBringsOneCycleAndAStopsWakeNone)
{
    FakeRun run { .cycles_left = 100, .idle = true };
    WorkerRunSteps steps = run.steps();
    bool stopped = false;
    std::vector<int> cycles_at_each_sleep;
    steps.stop_requested = [&] { return stopped; };
    steps.wait_for_input = [&] {
        cycles_at_each_sleep.push_back(run.cycles);
        stopped = ++run.waits == 4; // the fourth sleep ends with the stop's wake
    };
    run_worker(steps);
    EXPECT_EQ(cycles_at_each_sleep, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(run.cycles, 4) << "no cycle after the stop's wake";
    EXPECT_EQ(run.pauses, 0);
    EXPECT_EQ(run.finishes, 1);
}

} // namespace
} // namespace vexilo
