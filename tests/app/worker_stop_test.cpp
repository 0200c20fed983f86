// The stop at the end of the run: the worker's pause and its own wait give way at once, the run waits
// for the worker's end and no longer than its bound.

#include "src/app/threads/worker_stop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(WorkerStop, ThePauseRunsItsLengthUntilAStopIsAskedForThenGivesWayAtOnce)
{
    WorkerStop stop;
    EXPECT_TRUE(stop.pause(10ms));

    std::thread asker([&] {
        std::this_thread::sleep_for(50ms);
        stop.request();
    });
    const auto started = Clock::now();
    EXPECT_FALSE(stop.pause(10s));
    EXPECT_LT(Clock::now() - started, 5s);
    asker.join();

    EXPECT_TRUE(stop.requested());
    EXPECT_FALSE(stop.pause(10s)) << "a stop asked for before the pause";
}

TEST(WorkerStop, TheRunWaitsForTheWorkersEndAfterItsCycle)
{
    WorkerStop stop;
    bool cycle_finished = false;
    std::thread worker([&] {
        // The cycle the worker is in when the stop comes (a capture with its restore), then its end.
        while (stop.pause(5ms)) {}
        std::this_thread::sleep_for(100ms);
        cycle_finished = true;
        stop.mark_ended();
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(stop.stop_and_wait(10s));
    EXPECT_TRUE(cycle_finished);
    worker.join();
    EXPECT_TRUE(stop.stop_and_wait(0ms)) << "ended stays ended";
}

TEST(WorkerStop, AWorkerThatDoesNotEndIsLeftAfterTheBound)
{
    WorkerStop stop;
    const auto started = Clock::now();
    EXPECT_FALSE(stop.stop_and_wait(150ms));
    const auto waited = Clock::now() - started;
    EXPECT_GE(waited, 150ms);
    EXPECT_LT(waited, 5s);
    EXPECT_TRUE(stop.requested());
    EXPECT_FALSE(stop.ended());
    // The bound covers a stop in the middle of a capture: its copy wait, a restore that finds the
    // clipboard busy and the last patient try.
    EXPECT_GT(worker_stop_limit, copy_capture_longest_wait);
}

// The worker's sleep until input is no pause of the stop's: the stop wakes it through the wake-up the
// worker gave it, whether the stop comes before or after.
TEST(WorkerStop, TheStopWakesTheWorkersOwnWait)
{
    struct Case {
        const char* name;
        std::function<void(WorkerStop&, const std::function<void()>&)> script;
        int wakes;
    };
    const std::vector<Case> cases = {
        { "a request after the wake-up was given",
          [](WorkerStop& s, const std::function<void()>& wake) {
              s.set_wake(wake);
              s.request();
          },
          1 },
        { "the run's stop and wait",
          [](WorkerStop& s, const std::function<void()>& wake) {
              s.set_wake(wake);
              (void)s.stop_and_wait(0ms);
          },
          1 },
        { "a wake-up given after the request",
          [](WorkerStop& s, const std::function<void()>& wake) {
              s.request();
              s.set_wake(wake);
          },
          1 },
        { "a wake-up removed before the request",
          [](WorkerStop& s, const std::function<void()>& wake) {
              s.set_wake(wake);
              s.set_wake({});
              s.request();
          },
          0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerStop stop;
        int wakes = 0;
        c.script(stop, [&wakes] { ++wakes; });
        EXPECT_EQ(wakes, c.wakes);
        EXPECT_TRUE(stop.requested());
    }
}

} // namespace
} // namespace vexilo
