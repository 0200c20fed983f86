// When the worker may rest between its cycles, and until when: at rest with the dot or a panel shown it
// sleeps until a wake or the nearest deadline of its parts, its heartbeat at the longest.

#include "src/app/threads/worker_pause.h"

#include <gtest/gtest.h>

#include <string>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

// The worker at rest with the panel shown: every change wakes it, nothing is pending.
WorkerIdleFacts resting_with_panel()
{
    WorkerIdleFacts facts;
    facts.hooks_running = true;
    facts.changes_wake = true;
    facts.quiet = true;
    facts.capture_held = true;
    return facts;
}

TEST(WorkerRest, TheWorkerRestsWithAFaceShownOnlyWhileEveryChangeWakesIt)
{
    struct Case {
        const char* name;
        void (*change)(WorkerIdleFacts&);
        bool may_rest;
    };
    const Case cases[] = {
        { "panel shown, typed text held", [](WorkerIdleFacts&) {}, true },
        { "a translation running", [](WorkerIdleFacts& f) { f.translation_in_flight = true; }, true },
        { "no WinEvent hooks", [](WorkerIdleFacts& f) { f.changes_wake = false; }, false },
        { "the last cycle posted", [](WorkerIdleFacts& f) { f.quiet = false; }, false },
        { "a clipboard read or UIA capture pending", [](WorkerIdleFacts& f) { f.capture_in_play = true; }, false },
        { "input in the grace", [](WorkerIdleFacts& f) { f.recent_input = true; }, false },
        { "hover translates", [](WorkerIdleFacts& f) { f.hover_enabled = true; }, false },
        { "no input hooks", [](WorkerIdleFacts& f) { f.hooks_running = false; }, false },
        { "nothing shown, nothing held, no WinEvent hooks",
          [](WorkerIdleFacts& f) {
              f.changes_wake = false;
              f.capture_held = false;
              f.showing_nothing = true;
          },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerIdleFacts facts = resting_with_panel();
        c.change(facts);
        EXPECT_EQ(worker_may_wait_for_input(facts), c.may_rest);
    }
}

TEST(WorkerRest, TheRestEndsAtTheNearestDeadlineToComeOrAtTheHeartbeat)
{
    const EngineInstant now = EngineClock::now();
    const std::optional<EngineInstant> none;
    EXPECT_EQ(worker_rest_until(now, {}), now + worker_idle_wait_limit);
    EXPECT_EQ(worker_rest_until(now, { none, none }), now + worker_idle_wait_limit);
    EXPECT_EQ(worker_rest_until(now, { now + 180ms, none, now + 100ms }), now + 100ms) << "the nearest";
    EXPECT_EQ(worker_rest_until(now, { now + 5s }), now + worker_idle_wait_limit) << "beyond the heartbeat";
    EXPECT_EQ(worker_rest_until(now, { now - 1ms, now, now + 300ms }), now + 300ms)
        << "a deadline already met is no reason to wake";
}

} // namespace
} // namespace vexilo
