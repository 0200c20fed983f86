// The anchor tracker step by step on a scripted desktop: clicks from the mouse hook's cells, typed keys,
// the foreground window, UI Automation's caret and a clock that moves only when a test says so. The moves
// it posts are recorded.

#include "src/app/threads/anchor_tracker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

// Both handles are plain numbers that only get compared, so no real window is needed; they must
// differ for the settings window to be told from the editor.
constexpr std::uintptr_t settings_hwnd = 0x5e7;
constexpr std::uintptr_t editor_hwnd = 0xed1;

// Only `x` and the label vary, so comparing a placed anchor with box_at(x) shows which caret or
// click it came from.
AnchorSnapshot box_at(std::int32_t x, std::string_view label = "uia2 caret")
{
    AnchorSnapshot anchor;
    anchor.target = ScreenRect::make(x, 100, x + 2, 124);
    anchor.label = label;
    return anchor;
}

// Scripts the desktop through plain fields. The tracker's callbacks capture `this` and read the
// fields when called, so a test changes the world by assigning to one and then calling step(). The
// tracker is declared last and so destroyed first, while the fields its callbacks use still exist.
class AnchorTrackerTest : public ::testing::Test {
protected:
    AnchorTracker& tracker()
    {
        // Built on first use, so a test can set fields beforehand. That first call also fixes
        // which click counts as old: one made earlier does not start tracking.
        if (!m_tracker) {
            AnchorTrackerSystem system;
            system.last_click = [this] { return click; };
            system.typed_key_count = [this] { return typed; };
            system.foreground_window = [this] { return foreground; };
            // Read only while the tracker is being built; a later change to has_caret_client needs
            // rebuild(). Without a client the callback stays unset.
            if (has_caret_client)
                system.caret_anchor = [this]() -> Result<std::optional<AnchorSnapshot>> { return caret; };
            system.click_anchor = [](std::int32_t x, std::int32_t) -> Result<AnchorSnapshot> {
                return box_at(x, "last click fallback");
            };
            system.now = [this] { return now; };
            m_tracker.emplace(
                AnchorTrackerCells { last_click_only, settings_handle, tracked },
                [this](const AnchorSnapshot& anchor) {
                    // Recorded before the answer is given, so a refused anchor is in the list too.
                    placed.push_back(anchor);
                    return !refuse_posts;
                },
                std::move(system));
        }
        return *m_tracker;
    }

    // Drops only the tracker. The click, the typed count and the placed list carry over, and the
    // next tracker() call builds a new one on top of them.
    void rebuild() { m_tracker.reset(); }

    // Sequences start at 1 and grow by one, which is how a second click at the same place would
    // still count as new.
    void press(std::int32_t x)
    {
        const std::uint64_t next = click ? click->sequence + 1 : 1;
        click = LastClick { next, x, 200 };
    }

    // A click, then the first typed key with the caret at `x`: the tracking window opens and the caret is
    // seen for the first time.
    void click_then_type_with_caret_at(std::int32_t x)
    {
        // The tracker must exist before the press, or the click would count as one from before it
        // started. The step after the press lets it see the click before the typed count rises.
        tracker();
        press(10);
        tracker().step();
        ++typed;
        caret = box_at(x);
        tracker().step();
    }

    // A load that yields no value reads the same as a cell holding no anchor.
    std::optional<TrackedAnchor> tracked_now() const { return tracked->load().value_or(std::nullopt); }

    std::optional<LastClick> click;
    std::uint64_t typed = 0;
    std::uintptr_t foreground = editor_hwnd;
    bool has_caret_client = true;
    // Has three states: an error for a failed query, an empty optional for no caret, and a box for
    // a caret found.
    Result<std::optional<AnchorSnapshot>> caret = std::optional<AnchorSnapshot> {};
    EngineInstant now = EngineInstant(100s);
    bool refuse_posts = false;
    SharedBool last_click_only = make_shared_bool(false);
    SharedNativeHandle settings_handle = std::make_shared<NativeHandleCell>(settings_hwnd);
    std::shared_ptr<TrackedAnchorCell> tracked = std::make_shared<TrackedAnchorCell>(std::nullopt);
    std::vector<AnchorSnapshot> placed;

private:
    std::optional<AnchorTracker> m_tracker;
};

TEST_F(AnchorTrackerTest, ClicksBeforeItStartedAndWithoutTypingTrackNothing)
{
    // Pressed before the tracker is built, so sequence 1 is already there at its start and is
    // ignored although a caret is available.
    press(10);
    tracker();
    caret = box_at(50);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(tracker().step());
        now += 20ms;
    }
    // This click is new, but the typed count stays at 0, so the caret at 50 is still not placed.
    press(20);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(tracker().step());
    EXPECT_TRUE(placed.empty());
}

TEST_F(AnchorTrackerTest, CaretThatMovesAfterTypingBeginsIsPlacedAtOnceAndTrackedForItsClick)
{
    click_then_type_with_caret_at(50);
    EXPECT_TRUE(placed.empty());
    now += 40ms;
    // The move from 50 to 58 is what places the anchor: only 40 ms have passed, well short of the
    // 160 ms a still caret needs.
    caret = box_at(58);
    tracker().step();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], box_at(58));
    EXPECT_EQ(tracked_now(), (TrackedAnchor { 1, box_at(58) }));

    // The window closed with that move: more typing after the same click tracks nothing more.
    ++typed;
    caret = box_at(70);
    now += 40ms;
    tracker().step();
    EXPECT_EQ(placed.size(), 1u);
}

TEST_F(AnchorTrackerTest, StillCaretIsPlaced160MillisecondsAfterTypingBegan)
{
    click_then_type_with_caret_at(50);
    // Typing began at 100 s on the scripted clock. At 140 ms the caret is still waiting, and at
    // exactly 160 ms it is placed, so the limit is inclusive.
    now += 140ms;
    tracker().step();
    EXPECT_TRUE(placed.empty());
    now += 20ms;
    tracker().step();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], box_at(50));
}

TEST_F(AnchorTrackerTest, CaretThatVanishesIsPlacedAtTheDeadlineAsFirstSeen)
{
    click_then_type_with_caret_at(50);
    caret = std::optional<AnchorSnapshot> {};
    // One millisecond short of the one second deadline nothing is placed; at exactly 1000 ms the
    // caret seen at 50 is, although the query now finds none.
    now += 999ms;
    tracker().step();
    EXPECT_TRUE(placed.empty());
    now += 1ms;
    tracker().step();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], box_at(50));
}

TEST_F(AnchorTrackerTest, FailingOrMissingCaretQueryGivesNothingUpToTheDeadline)
{
    for (const bool client : { true, false }) {
        SCOPED_TRACE(client ? "query fails" : "no client");
        has_caret_client = client;
        caret = make_error("failed to read the caret");
        // The second round needs a new tracker because the missing client is only noticed at
        // construction. It is built before the press, so that round's click, sequence 2, is new to
        // it.
        rebuild();
        tracker();
        press(10);
        tracker().step();
        ++typed;
        // 60 steps of 20 ms cover 1200 ms, past the 1000 ms deadline, so nothing is placed when
        // the window runs out either.
        for (int i = 0; i < 60; ++i) {
            EXPECT_TRUE(tracker().step());
            now += 20ms;
        }
        EXPECT_TRUE(placed.empty());
    }
}

TEST_F(AnchorTrackerTest, NewClickClearsTheTrackedAnchorAndRestartsTracking)
{
    tracker();
    // Plants an anchor from an earlier click. The next click clears it in a single step, before
    // any key is typed.
    tracked->store(TrackedAnchor { 0, box_at(1) });
    press(10);
    tracker().step();
    EXPECT_EQ(tracked_now(), std::nullopt);
    ++typed;
    caret = box_at(50);
    tracker().step();
    // Comes while the caret at 50 is still maturing. The 200 ms that follow would have been enough
    // to place it, so an empty list shows the click ended the first window; a new key is needed to
    // open the second.
    press(20);
    tracker().step();
    now += 200ms;
    tracker().step();
    EXPECT_TRUE(placed.empty());
    ++typed;
    tracker().step();
    now += 160ms;
    tracker().step();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(tracked_now()->click_sequence, 2u);
}

TEST_F(AnchorTrackerTest, ClickOnTheSettingsWindowTracksNothing)
{
    tracker();
    // The foreground window equals the value in settings_handle when the click is seen. The later
    // key and the 500 ms, more than a still caret needs, then place nothing.
    foreground = settings_hwnd;
    press(10);
    tracker().step();
    ++typed;
    caret = box_at(50);
    now += 500ms;
    tracker().step();
    EXPECT_TRUE(placed.empty());
}

TEST_F(AnchorTrackerTest, LastClickOnlyPlacesEachClickAtOnceAndTypingTracksNothing)
{
    last_click_only->store(true);
    tracker();
    press(10);
    tracker().step();
    // In this mode the click itself gives the anchor in the same step. It is only posted: the
    // tracked cell stays empty, and the later key and caret add nothing.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], box_at(10, "last click fallback"));
    EXPECT_EQ(tracked_now(), std::nullopt);

    ++typed;
    caret = box_at(50);
    now += 500ms;
    tracker().step();
    EXPECT_EQ(placed.size(), 1u);
}

TEST_F(AnchorTrackerTest, RefusedPostEndsTheTracker)
{
    last_click_only->store(true);
    refuse_posts = true;
    tracker();
    // With nothing to post the step succeeds even though posts are refused; the click then forces
    // a post, and its refusal makes step() return false.
    EXPECT_TRUE(tracker().step());
    press(10);
    EXPECT_FALSE(tracker().step());
}

// Between tracking windows the thread sleeps until a click or a key: only a typed key after a click opens
// a window, and each way a window closes ends the tracking.
TEST_F(AnchorTrackerTest, TracksOnlyFromTheFirstKeyAfterAClickUntilTheWindowCloses)
{
    struct Case {
        const char* name;
        bool caret_moves; // the caret moves 40 ms after typing began: placed at once
        bool has_caret;   // no caret at all: the window runs to its deadline
    };
    const Case cases[] = {
        { "caret moves", true, true },
        { "caret matures", false, true },
        { "no caret until the deadline", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new tracker, built by the step below before the press. The click
        // sequence and typed count run on from the previous case, which the new tracker takes as
        // its starting point.
        rebuild();
        caret = std::optional<AnchorSnapshot> {};
        EXPECT_TRUE(tracker().step());
        EXPECT_FALSE(tracker().tracking());
        press(10);
        EXPECT_TRUE(tracker().step());
        EXPECT_FALSE(tracker().tracking()) << "a click alone waits for a key";
        ++typed;
        if (c.has_caret)
            caret = box_at(50);
        EXPECT_TRUE(tracker().step());
        EXPECT_TRUE(tracker().tracking());
        int steps = 0;
        // The cap of 100 steps, 2 s on the scripted clock, stops a window that fails to close from
        // looping forever; the check after the loop then fails.
        while (tracker().tracking() && steps < 100) {
            now += 20ms;
            // On the second pass the clock is 40 ms past the first key, so the move closes the
            // window there. A still caret closes it on the eighth pass, at 160 ms, and no caret on
            // the fiftieth, at 1000 ms.
            if (c.caret_moves && steps == 1)
                caret = box_at(58);
            EXPECT_TRUE(tracker().step());
            ++steps;
        }
        EXPECT_FALSE(tracker().tracking());
        // More typing after the same click opens no window.
        ++typed;
        EXPECT_TRUE(tracker().step());
        EXPECT_FALSE(tracker().tracking());
    }
}

} // namespace
} // namespace vexilo
