// The settings saves of a burst, coalesced on a fake clock: what is written, when, and in which order.

#include "src/app/handlers/save_coalescer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using Instant = std::chrono::steady_clock::time_point;

// One call of the write function: the fake clock's time since the bench started, and the panel
// opacity, which serves the tests as a tag for the save that got through.
struct Written {
    std::chrono::milliseconds at;
    float opacity;
    bool operator==(const Written&) const = default;
};

// A save of the defaults but for the panel opacity, which the user changed.
SettingsSave opacity_save(float opacity)
{
    SettingsSave save { AppSettings::defaults(), { SettingId::panel_opacity }, {} };
    save.settings.panel_opacity = opacity;
    return save;
}

// The coalescer on a clock the test moves; the scheduled flush runs when the clock passes its time.
struct Bench {
    Instant start {};
    Instant now = start;
    // Holds a single time, so scheduling again replaces the earlier one.
    std::optional<Instant> flush_at;
    std::vector<Written> written;
    std::vector<SettingSet> written_changes;
    std::vector<std::string> failures;
    bool fail_writes = false;
    // Declared last and so destroyed first: a save still pending at the end is written by the
    // destructor, through callbacks that use the members above. They capture this, so a Bench has
    // to stay where it was built.
    SaveCoalescer saves { [this](const SettingsSave& s) -> Status {
                             // Recorded before the outcome is decided, so a failed write is listed
                             // too.
                             written.push_back({ elapsed(), s.settings.panel_opacity });
                             written_changes.push_back(s.changed);
                             if (fail_writes)
                                 return make_error("disk full");
                             return {};
                         },
                          SaveCoalescerSystem {
                              .now = [this] { return now; },
                              .schedule_flush = [this](std::chrono::milliseconds delay) { flush_at = now + delay; },
                              .report_failure = [this](const Error& e) { failures.push_back(e.to_string()); },
                          } };

    std::chrono::milliseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
    }
    void advance_to(std::chrono::milliseconds at)
    {
        // Runs each flush at its own time, not at the target: with a flush due at 100 ms,
        // advancing to 500 ms records the write at 100 ms. The time is cleared before flush_due,
        // so a flush scheduled from inside it is kept and also runs if it falls due by the target.
        while (flush_at && *flush_at <= start + at) {
            now = *flush_at;
            flush_at.reset();
            saves.flush_due();
        }
        now = start + at;
    }
    Status save_at(std::chrono::milliseconds at, float opacity, SettingSet changed = { SettingId::panel_opacity })
    {
        // A flush due exactly at this time runs before the save is made.
        advance_to(at);
        SettingsSave save = opacity_save(opacity);
        // Only the set of changed settings is swapped. The opacity still differs from save to
        // save, whatever the set names.
        save.changed = changed;
        return saves.save(save);
    }
};

TEST(SaveCoalescer, SpacedChangesAreEachWrittenAtOnce)
{
    Bench bench;
    EXPECT_TRUE(bench.save_at(0ms, 0.5f));
    EXPECT_TRUE(bench.save_at(150ms, 0.6f));
    EXPECT_TRUE(bench.save_at(400ms, 0.7f));
    EXPECT_EQ(bench.written, (std::vector<Written> { { 0ms, 0.5f }, { 150ms, 0.6f }, { 400ms, 0.7f } }));
    EXPECT_FALSE(bench.saves.pending());
}

TEST(SaveCoalescer, ADragWritesAtMostTenTimesASecondAndItsLastValueAtTheEnd)
{
    Bench bench;
    // A slider tick every 16 ms for half a second, the last at 496 ms.
    float value = 0.2f;
    for (int tick = 0; tick <= 31; ++tick) {
        // Computed from the tick and not summed up, so tick 0 gives exactly 0.2f and the last
        // value can be compared for equality below.
        value = 0.2f + 0.02f * static_cast<float>(tick);
        EXPECT_TRUE(bench.save_at(std::chrono::milliseconds(16 * tick), value));
    }
    bench.advance_to(2000ms);
    ASSERT_FALSE(bench.written.empty());
    EXPECT_EQ(bench.written.front(), (Written { 0ms, 0.2f }));
    EXPECT_EQ(bench.written.back().opacity, value);
    EXPECT_LE(bench.written.back().at, 496ms + settings_save_interval);
    for (std::size_t i = 1; i < bench.written.size(); ++i) {
        EXPECT_GE(bench.written[i].at - bench.written[i - 1].at, settings_save_interval);
        EXPECT_GT(bench.written[i].opacity, bench.written[i - 1].opacity) << "saves out of order";
    }
    // With an interval of 100 ms, writes at 0, 100, 200, 300, 400 and 500 ms are the most that
    // fit: the last tick, at 496 ms, has to be written by 596 ms.
    EXPECT_LE(bench.written.size(), 6u);
    EXPECT_FALSE(bench.saves.pending());
}

TEST(SaveCoalescer, FlushWritesThePendingSaveAtOnceAndOnlyOnce)
{
    Bench bench;
    EXPECT_TRUE(bench.save_at(0ms, 0.5f));
    EXPECT_TRUE(bench.save_at(20ms, 0.6f));
    EXPECT_TRUE(bench.save_at(40ms, 0.7f));
    EXPECT_TRUE(bench.saves.pending());
    bench.saves.flush();
    // The save of 0.6 was replaced while it waited, and 0.7 carries the time of the flush, 40 ms,
    // not that of the timer.
    EXPECT_EQ(bench.written, (std::vector<Written> { { 0ms, 0.5f }, { 40ms, 0.7f } }));
    // The timer that comes later finds nothing to write.
    bench.advance_to(500ms);
    EXPECT_EQ(bench.written.size(), 2u);
}

TEST(SaveCoalescer, AWriteCarriesEverySettingTheUserChangedInTheSavesItStandsFor)
{
    // What a settings file edited by hand meanwhile keeps of the window: the settings of every save the
    // write replaces, not only of the last.
    Bench bench;
    EXPECT_TRUE(bench.save_at(0ms, 0.5f, { SettingId::theme_index }));
    EXPECT_TRUE(bench.save_at(20ms, 0.6f, { SettingId::overlay_width }));
    EXPECT_TRUE(bench.save_at(40ms, 0.7f, { SettingId::panel_radius }));
    bench.advance_to(500ms);
    // The first save went out alone at 0 ms. The other two waited together, so their sets are
    // joined in one write.
    EXPECT_EQ(bench.written_changes,
              (std::vector<SettingSet> { { SettingId::theme_index },
                                         { SettingId::overlay_width, SettingId::panel_radius } }));

    // A save written at once while the timer of a pending one is late takes that one's changes along.
    EXPECT_TRUE(bench.save_at(520ms, 0.8f, { SettingId::overlay_stroke_enabled }));
    EXPECT_TRUE(bench.save_at(540ms, 0.85f, { SettingId::accent_bar_height }));
    // Moving the clock directly skips the loop in advance_to, so the flush time passes without a
    // call of flush_due.
    bench.now = bench.start + 700ms; // the timer has not run
    ASSERT_TRUE(bench.saves.pending());
    EXPECT_TRUE(bench.saves.save(opacity_save(0.9f)));
    EXPECT_FALSE(bench.saves.pending());
    // The stroke setting is absent because its save was already written at 520 ms; only the
    // changes of the waiting save are joined to the new one.
    EXPECT_EQ(bench.written_changes.back(), (SettingSet { SettingId::accent_bar_height, SettingId::panel_opacity }));
    EXPECT_EQ(bench.written.back(), (Written { 700ms, 0.9f }));
}

TEST(SaveCoalescer, AChangeAfterAFlushWaitsForTheIntervalFromThatWrite)
{
    Bench bench;
    EXPECT_TRUE(bench.save_at(0ms, 0.5f));
    EXPECT_TRUE(bench.save_at(30ms, 0.6f));
    bench.saves.flush(); // written at 30 ms
    EXPECT_TRUE(bench.save_at(60ms, 0.7f));
    bench.advance_to(1000ms);
    // The last write comes at 130 ms, 100 ms after the flush. Counted from the first write, it
    // would have come at 100 ms.
    EXPECT_EQ(bench.written, (std::vector<Written> { { 0ms, 0.5f }, { 30ms, 0.6f }, { 130ms, 0.7f } }));
}

TEST(SaveCoalescer, APendingSaveIsWrittenWhenTheCoalescerEnds)
{
    // Outlives the inner block, at whose end the coalescer's destructor makes the second write.
    std::vector<float> written;
    {
        Instant now {};
        SaveCoalescer saves(
            [&](const SettingsSave& s) -> Status {
                written.push_back(s.settings.panel_opacity);
                return {};
            },
            SaveCoalescerSystem {
                .now = [&] { return now; }, .schedule_flush = [](std::chrono::milliseconds) {}, .report_failure = {} });
        EXPECT_TRUE(saves.save(opacity_save(0.5f)));
        EXPECT_TRUE(saves.save(opacity_save(0.9f)));
        EXPECT_TRUE(saves.pending());
    }
    EXPECT_EQ(written, (std::vector<float> { 0.5f, 0.9f }));
}

TEST(SaveCoalescer, AnImmediateFailureIsTheSavesResultAndAPendingOneIsReported)
{
    Bench bench;
    bench.fail_writes = true;
    const Status first = bench.save_at(0ms, 0.5f);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().to_string(), "disk full");
    EXPECT_TRUE(bench.failures.empty());
    // True means only that the save was accepted. Its write fails later, when the timer runs, and
    // by then report_failure is the only way to tell.
    EXPECT_TRUE(bench.save_at(10ms, 0.6f));
    bench.advance_to(300ms);
    // Exactly one entry: the first failure went to its caller alone, and the pending one is
    // reported once.
    EXPECT_EQ(bench.failures, std::vector<std::string> { "disk full" });
    // The next change tries again at once.
    bench.fail_writes = false;
    EXPECT_TRUE(bench.save_at(400ms, 0.7f));
    EXPECT_EQ(bench.written.back(), (Written { 400ms, 0.7f }));
}

TEST(SaveCoalescer, WithoutATimerEverySaveIsWrittenAtOnce)
{
    std::vector<float> written;
    Instant now {};
    SaveCoalescer saves(
        [&](const SettingsSave& s) -> Status {
            written.push_back(s.settings.panel_opacity);
            return {};
        },
        SaveCoalescerSystem { .now = [&] { return now; }, .schedule_flush = {}, .report_failure = {} });
    for (float v : { 0.5f, 0.6f, 0.7f })
        EXPECT_TRUE(saves.save(opacity_save(v)));
    EXPECT_EQ(written, (std::vector<float> { 0.5f, 0.6f, 0.7f }));
}

} // namespace
} // namespace vexilo
