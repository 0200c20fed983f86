/*
 * Checks when a ChangeTracker evaluates and when it notifies. init() evaluates at once and stores
 * the value silently; a later property write notifies nobody until the next pass over the current
 * context's trackers, and then only if the evaluated result differs. Most tests start that pass
 * directly, the last one through a whole turn.
 */
#include "toolkit/core/change_tracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/property.h"

namespace toolkit {
namespace {

void pass() { Context::current().change_trackers().run(); }

TEST(ChangeTracker, EvaluatedOnceOnCreationWithoutNotify)
{
    Property<int> p(1);
    int evaluations = 0;
    std::vector<int> notified;
    // Declared after everything its lambdas capture by reference, so it is destroyed before them.
    ChangeTracker<int> tracker;
    tracker.init(
        [&] {
            ++evaluations;
            return p.get();
        },
        [&](const int& v) { notified.push_back(v); });
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(tracker.last_value(), 1);
    pass();
    EXPECT_TRUE(notified.empty());
}

TEST(ChangeTracker, ReevaluatedAtNextPassAfterChange)
{
    Property<int> p(1);
    std::vector<int> notified;
    ChangeTracker<int> tracker;
    tracker.init([&] { return p.get(); }, [&](const int& v) { notified.push_back(v); });
    p.set(2);
    EXPECT_TRUE(notified.empty()) << "not during the write";
    pass();
    EXPECT_EQ(notified, std::vector<int>({ 2 }));
}

TEST(ChangeTracker, NotifiesOnlyWhenValueReallyChanged)
{
    Property<int> p(1);
    int notified = 0;
    ChangeTracker<bool> tracker;
    tracker.init([&] { return p.get() > 0; }, [&](const bool&) { ++notified; });
    // Going from 1 to 2 changes the property but `p > 0` stays true, so the comparison is on the
    // tracker's result, not on its inputs.
    p.set(2); // still positive
    pass();
    EXPECT_EQ(notified, 0);
    p.set(-1);
    pass();
    EXPECT_EQ(notified, 1);
}

TEST(ChangeTracker, SafeToDestroyFromOwnNotify)
{
    Property<int> p(1);
    auto tracker = std::make_unique<ChangeTracker<int>>();
    auto second = std::make_unique<ChangeTracker<int>>();
    int second_notified = 0;
    tracker->init([&] { return p.get(); },
                  [&](const int&) {
                      tracker.reset();
                      // This still reads the lambda's captures after its own tracker is gone, so
                      // the pass must keep the running notify alive until it returns.
                      second.reset();
                  });
    second->init([&] { return p.get(); }, [&](const int&) { ++second_notified; });
    p.set(2);
    pass();
    EXPECT_EQ(tracker, nullptr);
    EXPECT_EQ(second_notified, 0) << "destroyed before its turn in the same pass";
}

TEST(ChangeTracker, ResetStopsNotifying)
{
    Property<int> p(1);
    int notified = 0;
    ChangeTracker<int> tracker;
    tracker.init([&] { return p.get(); }, [&](const int&) { ++notified; });
    tracker.reset();
    p.set(2);
    pass();
    EXPECT_EQ(notified, 0);
}

TEST(ChangeTracker, TrackersFeedingEachOtherDoNotHangThePass)
{
    Property<int> a(0), b(0);
    ChangeTracker<int> ta, tb;
    ta.init([&] { return a.get(); }, [&](const int& v) { b.set(v + 1); });
    // Each notify changes what the other tracker reads, so the values never settle: a 1 gives b 2,
    // which gives a 3, and so on.
    tb.init([&] { return b.get(); }, [&](const int& v) { a.set(v + 1); });
    a.set(1);
    pass(); // bounded rounds; the rest waits for later passes
    // The first step alone gives 1 + 2 = 3, so this asks for some progress without fixing the
    // number of rounds.
    EXPECT_GT(a.get_untracked() + b.get_untracked(), 2);
}

TEST(ChangeTracker, RunsInEveryTurnWithoutWindows)
{
    Property<int> p(0);
    int notified = 0;
    ChangeTracker<int> tracker;
    tracker.init([&] { return p.get(); }, [&](const int&) { ++notified; });
    p.set(5);
    // No pass is run by hand and no window exists, so the turn itself must run the trackers.
    Context::current().run_turn();
    EXPECT_EQ(notified, 1);
}

} // namespace
} // namespace toolkit
