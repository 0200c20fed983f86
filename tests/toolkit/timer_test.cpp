/*
 * Exercises timers against a clock moved by hand, so no test waits for real time. The fixture
 * installs the clock for its own lifetime, and its advance helper moves the time and then has the
 * current context's timers fire what is due. Callbacks mostly just count, and the tests compare
 * that count and the running state after each step.
 */
#include "toolkit/core/timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "toolkit/core/context.h"

namespace toolkit {
namespace {

using namespace std::chrono_literals;

class TimerTest : public ::testing::Test {
protected:
    // The clock has to move before fire_due, which judges what is due by the new time. One call
    // covers one round of firing.
    void advance(Milliseconds by)
    {
        clock.advance(by);
        Context::current().timers().fire_due();
    }
    // Starting at 5000 ms rather than zero makes absolute deadlines differ from plain intervals.
    // The clock is declared before the scope that refers to it, so it also outlives it.
    ManualClock clock { 5000ms };
    ScopedClock scoped { clock };
    int fired = 0;
};

TEST_F(TimerTest, RepeatingTimerFiresEveryInterval)
{
    Timer timer;
    timer.start(TimerMode::repeated, 100ms, [&] { ++fired; });
    EXPECT_TRUE(timer.running());
    EXPECT_EQ(timer.interval(), 100ms);
    // Probes the boundary: nothing at 99 ms, and an expiry once exactly 100 ms have passed.
    advance(99ms);
    EXPECT_EQ(fired, 0);
    advance(1ms);
    EXPECT_EQ(fired, 1);
    advance(100ms);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(timer.running());
}

TEST_F(TimerTest, SingleShotFiresOnceAndStops)
{
    Timer timer;
    timer.start(TimerMode::single_shot, 50ms, [&] { ++fired; });
    advance(50ms);
    advance(50ms);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.running());
}

TEST_F(TimerTest, StopPreventsExpiry)
{
    Timer timer;
    timer.start(TimerMode::repeated, 10ms, [&] { ++fired; });
    timer.stop();
    advance(100ms);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(timer.running());
}

// Restart rules: what restart() does in each state.
TEST_F(TimerTest, RestartRules)
{
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the timer, counter and
        // clock are handed in as arguments.
        void (*prepare)(Timer&, int&, ManualClock&);
        bool running_after_restart;
    };
    const Case cases[] = {
        { "never started", [](Timer&, int&, ManualClock&) {}, false },
        { "running", [](Timer& t, int& f, ManualClock&) { t.start(TimerMode::repeated, 100ms, [&f] { ++f; }); }, true },
        { "stopped after start",
          [](Timer& t, int& f, ManualClock&) {
              t.start(TimerMode::repeated, 100ms, [&f] { ++f; });
              t.stop();
          },
          true },
        { "single shot that fired",
          [](Timer& t, int& f, ManualClock& c) {
              t.start(TimerMode::single_shot, 100ms, [&f] { ++f; });
              c.advance(100ms);
              Context::current().timers().fire_due();
              // Discards the expiry used for preparation, so that only one after restart() is
              // counted.
              f = 0;
          },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        fired = 0;
        c.prepare(timer, fired, clock);
        timer.restart();
        EXPECT_EQ(timer.running(), c.running_after_restart);
        advance(100ms);
        EXPECT_EQ(fired, c.running_after_restart ? 1 : 0);
    }
}

TEST_F(TimerTest, RestartRearmsOneFullIntervalFromTheCall)
{
    Timer timer;
    timer.start(TimerMode::repeated, 550ms, [&] { ++fired; });
    advance(500ms);
    // The first deadline was 550 ms after the start; restarting at 500 moves it to 1050. Hence
    // nothing fires at 1000 and one expiry comes at 1050.
    timer.restart();
    advance(500ms);
    EXPECT_EQ(fired, 0);
    advance(50ms);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, StopFromInsideOwnCallback)
{
    Timer timer;
    timer.start(TimerMode::repeated, 10ms, [&] {
        ++fired;
        // The stop must win over the repetition: the timer may not be armed again once its
        // callback returns.
        timer.stop();
    });
    advance(10ms);
    advance(10ms);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.running());
}

TEST_F(TimerTest, RestartFromInsideOwnCallback)
{
    Timer timer;
    timer.start(TimerMode::single_shot, 10ms, [&] {
        ++fired;
        // Being single-shot must not cancel an arming done by the callback itself, so it fires at
        // 10 ms and again at 20 ms.
        timer.restart();
    });
    advance(10ms);
    advance(10ms);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(timer.running());
}

TEST_F(TimerTest, DestroyFromInsideOwnCallback)
{
    auto timer = std::make_unique<Timer>();
    Timer other;
    other.start(TimerMode::repeated, 10ms, [&] { ++fired; });
    // The callback destroys the timer that is running it. The other timer, due at the same moment,
    // must still fire in that round.
    timer->start(TimerMode::repeated, 10ms, [&] { timer.reset(); });
    advance(10ms);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, NextDeadlineIsTheEarliestRunningTimer)
{
    Timer a, b;
    EXPECT_FALSE(Context::current().timers().next_deadline());
    a.start(TimerMode::repeated, 300ms, [] {});
    b.start(TimerMode::repeated, 100ms, [] {});
    // Deadlines are absolute clock times: 5000 + 100 gives 5100, ahead of the other timer's 5300.
    EXPECT_EQ(Context::current().timers().next_deadline(), 5100ms);
}

} // namespace
} // namespace toolkit
