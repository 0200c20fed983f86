// The worker's run around its cycles: a step that throws fails for that round and the run goes on, and
// the end-of-run finish runs however the run ends; at rest, changes on screen fold into one cycle per
// cycle period while the user's input still runs a cycle at once.

#include "src/app/threads/worker_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/app/threads/worker_pause.h"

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
        steps.now = [this] {
            maybe_throw("now");
            return EngineInstant {};
        };
        steps.rest_until = [this] {
            maybe_throw("rest_until");
            return EngineInstant {} + std::chrono::seconds(1);
        };
        steps.wait = [this](std::optional<EngineInstant>, bool) {
            ++waits;
            maybe_throw("wait");
            return InputWake { .input = true };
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
        // A failed rest pauses as long as a cycle: never a loop of cycles without a pause.
        { "wait", true, 4, 0, 4 },
        { "rest_until", true, 0, 0, 4 },
        { "now", true, 0, 0, 4 },
        { "now", false, 0, 4, 0 },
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

// The resting worker's sleep ends at a wake (input, a translation's answer, a settings change, a part's
// deadline), and each wake brings exactly one cycle before the next sleep, never a pause. A stop's wake
// brings none: the run ends with its finish.
TEST(WorkerRun, EachWakeFromRestBringsOneCycleAndAStopsWakeNone)
{
    FakeRun run { .cycles_left = 100, .idle = true };
    WorkerRunSteps steps = run.steps();
    bool stopped = false;
    std::vector<int> cycles_at_each_sleep;
    steps.stop_requested = [&] { return stopped; };
    steps.wait = [&](std::optional<EngineInstant>, bool) {
        cycles_at_each_sleep.push_back(run.cycles);
        stopped = ++run.waits == 4; // the fourth sleep ends with the stop's wake
        return InputWake { .change = true };
    };
    run_worker(steps);
    EXPECT_EQ(cycles_at_each_sleep, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(run.cycles, 4) << "no cycle after the stop's wake";
    EXPECT_EQ(run.pauses, 0);
    EXPECT_EQ(run.finishes, 1);
}

// The resting worker on a clock of the test's own, with a script of reports: each cycle takes 30 ms, and
// what is reported meanwhile waits for the next rest, as the waiter keeps it. A change on screen wakes
// the rest, but its cycle starts a cycle period after the last cycle's start at the soonest, and the
// changes until then fold into it; the user's input runs its cycle at once. The run stops at 1 s.
class ScriptedRest {
public:
    enum class Kind { window, input };
    struct Report {
        std::chrono::milliseconds at;
        Kind kind;
    };

    explicit ScriptedRest(std::vector<Report> reports) : m_reports(std::move(reports))
    {
        std::ranges::sort(m_reports, {}, &Report::at);
    }

    WorkerRunSteps steps()
    {
        WorkerRunSteps steps;
        steps.stop_requested = [this] { return m_now >= start + std::chrono::seconds(1); };
        steps.cycle = [this] {
            m_cycle_starts.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(m_now - start));
            advance_to(m_now + cycle_cost);
            return true;
        };
        steps.watch_hooks = [] {};
        steps.idle = [] { return true; };
        steps.now = [this] { return m_now; };
        steps.rest_until = [this] { return worker_rest_until(m_now, {}); };
        steps.wait = [this](std::optional<EngineInstant> deadline, bool window_changes) {
            return wait(deadline, window_changes);
        };
        steps.pause = [] { return true; };
        steps.fallback_pause = [] {};
        steps.finish = [] {};
        return steps;
    }

    const std::vector<std::chrono::milliseconds>& cycle_starts() const { return m_cycle_starts; }

private:
    static constexpr EngineInstant start {};
    static constexpr std::chrono::milliseconds cycle_cost { 30 };

    // The reports up to the new time become the waiter's.
    void advance_to(EngineInstant to)
    {
        m_now = to;
        for (; m_next < m_reports.size() && start + m_reports[m_next].at <= m_now; ++m_next)
            (m_reports[m_next].kind == Kind::window ? m_pending.window : m_pending.input) = true;
    }

    InputWake wait(std::optional<EngineInstant> deadline, bool window_changes)
    {
        for (;;) {
            InputWake taken = m_pending;
            m_pending = {};
            if (!window_changes)
                taken.window = false; // folded into this wait
            if (taken)
                return taken;
            const bool report_first =
                m_next < m_reports.size() && (!deadline || start + m_reports[m_next].at <= *deadline);
            if (!report_first) {
                advance_to(*deadline);
                return {};
            }
            advance_to(start + m_reports[m_next].at);
        }
    }

    std::vector<Report> m_reports;
    std::size_t m_next = 0;
    EngineInstant m_now = start;
    InputWake m_pending;
    std::vector<std::chrono::milliseconds> m_cycle_starts;
};

TEST(WorkerRun, ChangesOnScreenFoldIntoOneCyclePerPeriodWhileInputRunsOneAtOnce)
{
    using namespace std::chrono_literals;
    using Kind = ScriptedRest::Kind;
    const auto stream = [](std::vector<ScriptedRest::Report> reports) {
        // A change on screen every millisecond of the second, as a console printing a build log makes.
        for (auto at = 0ms; at < 1000ms; ++at)
            reports.push_back({ at, Kind::window });
        return reports;
    };
    const auto every_period = [](std::chrono::milliseconds from, std::chrono::milliseconds to) {
        std::vector<std::chrono::milliseconds> starts;
        for (auto at = from; at <= to; at += worker_cycle_period)
            starts.push_back(at);
        return starts;
    };
    const auto joined = [](std::vector<std::chrono::milliseconds> a, const std::vector<std::chrono::milliseconds>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::vector<ScriptedRest::Report> reports;
        std::vector<std::chrono::milliseconds> cycle_starts;
    };
    const Case cases[] = {
        { "a stream of changes on screen", stream({}), every_period(0ms, 960ms) },
        { "a key in the stream", stream({ { 520ms, Kind::input } }),
          joined(every_period(0ms, 480ms), every_period(520ms, 920ms)) },
        { "a change long after the last cycle runs its cycle at once, the next one waits for the period",
          { { 300ms, Kind::window }, { 301ms, Kind::window } },
          { 0ms, 300ms, 380ms } },
        { "keys during a cycle run the next cycle right after it",
          { { 10ms, Kind::input }, { 20ms, Kind::input } },
          { 0ms, 30ms } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRest rest(c.reports);
        run_worker(rest.steps());
        EXPECT_EQ(rest.cycle_starts(), c.cycle_starts);
    }
}

} // namespace
} // namespace vexilo
