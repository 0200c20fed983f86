// The stop at the end of the run: the worker's pause gives way at once, the run waits for the worker's
// end and no longer than its bound.

#include "src/app/threads/worker_stop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
    EXPECT_EQ(worker_stop_limit, 2s);
}

} // namespace
} // namespace vexilo
