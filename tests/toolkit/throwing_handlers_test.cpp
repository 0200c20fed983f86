// What a turn does with a closure, change tracker or timer callback that throws: the exception ends with
// that one event, the rest of the turn runs, and nothing is left pointing at the turn's own state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/core/change_tracker.h"
#include "toolkit/core/context.h"
#include "toolkit/core/property.h"
#include "toolkit/core/timer.h"
#include "toolkit/headless/headless_backend.h"

namespace toolkit {
namespace {

class ThrowingHandlersTest : public ::testing::Test {
protected:
    // Handlers run only inside a turn, so a test queues its work first and then calls this. An
    // exception that got out of run_turn would fail the test here.
    void turn() { backend.headless_loop().run_turn(); }
    headless::HeadlessBackend backend;
};

TEST_F(ThrowingHandlersTest, AThrowingClosureIsDroppedAndTheRestOfItsBatchRuns)
{
    std::vector<std::string> ran;
    auto& loop = backend.event_loop();
    ASSERT_TRUE(loop.post([&] { ran.push_back("first"); }));
    ASSERT_TRUE(loop.post([] { throw std::runtime_error("boom"); }));
    ASSERT_TRUE(loop.post([&] { ran.push_back("after the throw"); }));
    turn();
    EXPECT_EQ(ran, std::vector<std::string>({ "first", "after the throw" }));
    ASSERT_TRUE(loop.post([&] { ran.push_back("next turn"); }));
    turn();
    EXPECT_EQ(ran.back(), "next turn");
}

TEST_F(ThrowingHandlersTest, AThrowingTrackerLeavesItsPassAndItselfWorking)
{
    struct Case {
        const char* name;
        bool value_throws; // else the notify function throws
    };
    for (const Case& c : { Case { "value function", true }, Case { "notify function", false } }) {
        SCOPED_TRACE(c.name);
        Property<int> p(0);
        bool fail = true;
        std::vector<std::string> notified;
        // Held by pointer so that it can be destroyed between the two passes, while the other
        // trackers live on.
        auto before = std::make_unique<ChangeTracker<int>>();
        ChangeTracker<int> thrower, after;
        before->init([&] { return p.get(); }, [&](const int&) { notified.push_back("before"); });
        thrower.init(
            [&] {
                int v = p.get();
                // The v != 0 condition lets the value function succeed while the property still
                // holds 0, so setting up the tracker cannot throw. The first throw comes after
                // p.set(1).
                if (fail && c.value_throws && v != 0)
                    throw std::runtime_error("value");
                return v;
            },
            [&](const int&) {
                if (fail)
                    throw std::runtime_error("notify");
                notified.push_back("thrower");
            });
        after.init([&] { return p.get(); }, [&](const int&) { notified.push_back("after"); });

        p.set(1);
        turn();
        // The thrower is absent in both cases, since each throw comes before its push_back. The
        // match ignores order because the test does not rely on the sequence in which trackers are
        // notified.
        EXPECT_THAT(notified, ::testing::UnorderedElementsAre("before", "after")) << "the rest of the pass ran";
        // Destroying a tracker after the throw touches only live lists (the pass's batch is gone).
        before.reset();

        fail = false;
        notified.clear();
        // The value must differ from 1 to count as a change. The thrower reports again only if its
        // failed pass left it able to be queued once more; "before" no longer exists.
        p.set(2);
        turn();
        EXPECT_THAT(notified, ::testing::UnorderedElementsAre("thrower", "after")) << "nobody stays queued for good";
    }
}

TEST_F(ThrowingHandlersTest, AThrowingTimerCallbackLeavesTheTimersRunning)
{
    // The clock and its scope are declared ahead of the timers, so they are destroyed after them
    // and the timers live wholly under the manual clock.
    ManualClock clock;
    ScopedClock scoped(clock);
    int throws = 0, other = 0;
    Timer thrower, beside;
    thrower.start(TimerMode::repeated, Milliseconds(10), [&] {
        // Counted before the throw, so the total shows how often the callback was entered.
        ++throws;
        throw std::runtime_error("timer");
    });
    beside.start(TimerMode::repeated, Milliseconds(10), [&] { ++other; });
    clock.set(Milliseconds(10));
    turn();
    // The second expiry, at 20 ms, happens only if the timer was armed again although its callback
    // never returned normally at 10 ms.
    clock.set(Milliseconds(20));
    turn();
    EXPECT_EQ(throws, 2) << "still armed after throwing";
    EXPECT_EQ(other, 2) << "the timer due with it still fired";
    EXPECT_TRUE(thrower.running());
}

} // namespace
} // namespace toolkit
