// The worker's per-generation memories: typing anchors, the typing-start edge, the dot toggle and the
// horizontal anchor lock. A new generation (a left-button press or a foreground change) forgets them all.

#include "src/app/state/dot_toggle_state.h"
#include "src/app/state/horizontal_anchor_lock.h"
#include "src/app/state/typing_anchors.h"
#include "src/app/state/typing_start_edge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace vexilo {
namespace {

AnchorSnapshot anchor_at(std::int32_t left, std::int32_t width, AnchorSource source = AnchorSource::Uia2TextPattern2)
{
    AnchorSnapshot anchor;
    anchor.target = ScreenRect::make(left, 300, left + width, 320);
    anchor.window = ScreenRect::make(0, 0, 1200, 900);
    anchor.work_area = ScreenRect::make(0, 0, 1920, 1040);
    anchor.label = source == AnchorSource::LastClick ? "last click fallback" : "uia2 caret";
    anchor.source = source;
    anchor.precision = source == AnchorSource::LastClick ? AnchorPrecision::Pointer : AnchorPrecision::TextRange;
    return anchor;
}

// TypingAnchors

TEST(TypingAnchors, CaretAnchorWinsOverLastClickInItsGeneration)
{
    TypingAnchors anchors;
    const AnchorSnapshot caret = anchor_at(100, 2);
    const AnchorSnapshot click = anchor_at(500, 2, AnchorSource::LastClick);

    // Nothing remembered: the last click is used as given and not remembered.
    EXPECT_EQ(anchors.remember_typing_anchor(1, click), click);
    EXPECT_EQ(anchors.typing_anchor(1), std::nullopt);

    EXPECT_EQ(anchors.remember_typing_anchor(1, caret), caret);
    EXPECT_EQ(anchors.remember_typing_anchor(1, click), caret);
    EXPECT_EQ(anchors.typing_anchor(1), caret);

    const AnchorSnapshot win32 = [] {
        AnchorSnapshot a = anchor_at(140, 1, AnchorSource::Win32Caret);
        a.label = "win32 caret";
        return a;
    }();
    EXPECT_EQ(anchors.remember_typing_anchor(1, win32), win32);
    EXPECT_EQ(anchors.typing_anchor(1), win32);
}

TEST(TypingAnchors, TextAnchorIsKeptApart)
{
    TypingAnchors anchors;
    const AnchorSnapshot selection = anchor_at(200, 80, AnchorSource::Uia1TextPattern);
    EXPECT_EQ(anchors.remember_text_anchor(3, selection), selection);
    EXPECT_EQ(anchors.text_anchor(3), selection);
    EXPECT_EQ(anchors.typing_anchor(3), std::nullopt);

    // A last-click text anchor is remembered too: the text anchor takes any source.
    const AnchorSnapshot click = anchor_at(10, 2, AnchorSource::LastClick);
    EXPECT_EQ(anchors.remember_text_anchor(3, click), click);
    EXPECT_EQ(anchors.text_anchor(3), click);
}

TEST(TypingAnchors, NewGenerationForgetsBothAnchors)
{
    // Each operation sees the new generation first, whichever it is.
    enum class Op { typing_anchor, text_anchor, remember_typing, remember_text };
    for (Op op : { Op::typing_anchor, Op::text_anchor, Op::remember_typing, Op::remember_text }) {
        SCOPED_TRACE(static_cast<int>(op));
        TypingAnchors anchors;
        anchors.remember_typing_anchor(4, anchor_at(100, 2));
        anchors.remember_text_anchor(4, anchor_at(200, 30));
        const AnchorSnapshot click = anchor_at(700, 2, AnchorSource::LastClick);
        switch (op) {
        case Op::typing_anchor:
            EXPECT_EQ(anchors.typing_anchor(5), std::nullopt);
            break;
        case Op::text_anchor:
            EXPECT_EQ(anchors.text_anchor(5), std::nullopt);
            break;
        case Op::remember_typing:
            EXPECT_EQ(anchors.remember_typing_anchor(5, click), click);
            break;
        case Op::remember_text:
            anchors.remember_text_anchor(5, click);
            break;
        }
        EXPECT_EQ(anchors.typing_anchor(5), std::nullopt);
        if (op != Op::remember_text) {
            EXPECT_EQ(anchors.text_anchor(5), std::nullopt);
        }
        // Going back to an older generation is just another change.
        EXPECT_EQ(anchors.text_anchor(4), std::nullopt);
    }
}

TEST(TypingAnchors, StartForgetsEvenInTheSameGeneration)
{
    TypingAnchors anchors;
    anchors.remember_typing_anchor(2, anchor_at(100, 2));
    anchors.remember_text_anchor(2, anchor_at(200, 30));
    anchors.start(2);
    EXPECT_EQ(anchors.typing_anchor(2), std::nullopt);
    EXPECT_EQ(anchors.text_anchor(2), std::nullopt);
}

// TypingStartEdge

TEST(TypingStartEdge, ReportsTheStartOneCallLateAndOnce)
{
    struct Step {
        std::uint64_t generation;
        bool active;
        bool edge;
    };
    const Step steps[] = {
        { 1, false, false }, { 1, true, false }, // typing begins here...
        { 1, true, true },                       // ...and is reported one call later
        { 1, true, false },  { 1, false, false },
        { 1, true, false },  { 1, false, true }, // reported even though typing stopped again
        { 1, false, false }, { 2, true, false },
        { 3, true, false }, // a new generation forgets the start seen in the previous one

        { 3, true, true },
    };
    TypingStartEdge edge;
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(edge.observe(step.generation, step.active), step.edge);
    }
}

TEST(TypingStartEdge, GenerationChangeDropsTheStartSeenBeforeIt)
{
    TypingStartEdge edge;
    EXPECT_FALSE(edge.observe(0, true));
    EXPECT_FALSE(edge.observe(1, true)); // the start seen in generation 0 is forgotten
    EXPECT_TRUE(edge.observe(1, true));  // typing active from the first call of generation 1
}

// DotToggleState

TEST(DotToggleState, OddNumbersOfNewTapsToggle)
{
    struct Step {
        std::uint64_t taps;
        bool dot;
    };
    const Step steps[] = {
        { 0, false },              // default panel
        { 1, true },               // one tap: dot
        { 1, true },  { 3, true }, // two taps: no change
        { 6, false },              // three taps in one cycle: toggled once
        { 7, true },
    };
    DotToggleState state;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.taps);
        EXPECT_EQ(state.decide(1, false, step.taps), step.dot);
    }
}

TEST(DotToggleState, OverrideHidesTheDefaultUntilTheGenerationChanges)
{
    DotToggleState state;
    EXPECT_TRUE(state.decide(1, true, 0));
    EXPECT_FALSE(state.decide(1, true, 1)); // the tap chose the panel
    EXPECT_FALSE(state.decide(1, false, 1));
    EXPECT_FALSE(state.decide(1, true, 1)); // whatever the default now says
    // A left-button press: the choice is dropped, taps already counted stay counted.
    EXPECT_TRUE(state.decide(2, true, 1));
    EXPECT_FALSE(state.decide(2, false, 1));
}

TEST(DotToggleState, AbsorbedTapsNeverToggle)
{
    DotToggleState state;
    EXPECT_TRUE(state.decide(1, false, 1));
    state.absorb_taps(1, 2); // a cycle that showed a hidden view
    EXPECT_TRUE(state.decide(1, false, 2));
    state.absorb_taps(1, 5);
    EXPECT_TRUE(state.decide(1, false, 5));
    // Absorbing in a new generation also drops the choice.
    state.absorb_taps(2, 6);
    EXPECT_FALSE(state.decide(2, false, 6));
}

TEST(DotToggleState, TouchDropsTheChoiceOnlyOnANewGeneration)
{
    DotToggleState state;
    EXPECT_TRUE(state.decide(1, false, 1));
    state.touch(1);
    EXPECT_TRUE(state.decide(1, false, 1));
    state.touch(2);
    // The tap total stayed: no toggle from the old taps.
    EXPECT_FALSE(state.decide(2, false, 1));
}

TEST(DotToggleState, WrappedTapTotalStillToggles)
{
    DotToggleState state;
    state.absorb_taps(1, UINT64_MAX);
    EXPECT_TRUE(state.decide(1, false, 0)); // one tap across the wrap
}

// HorizontalAnchorLock

TEST(HorizontalAnchorLock, KeepsTheFirstLeftEdgeOfTheGeneration)
{
    HorizontalAnchorLock lock;
    const AnchorSnapshot first = lock.apply(true, 1, anchor_at(100, 2));
    EXPECT_EQ(first.target, ScreenRect::make(100, 300, 102, 320));

    AnchorSnapshot later = anchor_at(180, 10);
    later.target.top = 340;
    later.target.bottom = 360;
    const AnchorSnapshot moved = lock.apply(true, 1, later);
    EXPECT_EQ(moved.target, ScreenRect::make(100, 340, 110, 360));
    // Only the target's horizontal edges change.
    EXPECT_EQ(moved.window, later.window);
    EXPECT_EQ(moved.work_area, later.work_area);
    EXPECT_EQ(moved.label, later.label);
    EXPECT_EQ(moved.source, later.source);
    EXPECT_EQ(moved.precision, later.precision);
}

TEST(HorizontalAnchorLock, WidthRules)
{
    struct Case {
        const char* name;
        std::int32_t left, right;
        std::int32_t locked_right;
    };
    const Case cases[] = {
        { "zero width gets one pixel", 400, 400, 51 },
        { "negative width gets one pixel", 400, 390, 51 },
        { "width kept", 400, 440, 90 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HorizontalAnchorLock lock;
        lock.apply(true, 1, anchor_at(50, 5));
        AnchorSnapshot anchor = anchor_at(0, 0);
        anchor.target.left = c.left;
        anchor.target.right = c.right;
        const AnchorSnapshot locked = lock.apply(true, 1, anchor);
        EXPECT_EQ(locked.target.left, 50);
        EXPECT_EQ(locked.target.right, c.locked_right);
    }
}

TEST(HorizontalAnchorLock, FirstAnchorOfZeroWidthIsWidened)
{
    HorizontalAnchorLock lock;
    EXPECT_EQ(lock.apply(true, 1, anchor_at(70, 0)).target, ScreenRect::make(70, 300, 71, 320));
}

TEST(HorizontalAnchorLock, ExtremeCoordinatesSaturate)
{
    HorizontalAnchorLock lock;
    AnchorSnapshot far = anchor_at(0, 0);
    far.target.left = INT32_MAX - 1;
    far.target.right = INT32_MAX;
    lock.apply(true, 1, far);
    AnchorSnapshot wide = anchor_at(0, 0);
    wide.target.left = INT32_MIN;
    wide.target.right = INT32_MAX;
    const AnchorSnapshot locked = lock.apply(true, 1, wide);
    EXPECT_EQ(locked.target.left, INT32_MAX - 1);
    EXPECT_EQ(locked.target.right, INT32_MAX);
}

TEST(HorizontalAnchorLock, OffOrNewGenerationForgetsTheEdge)
{
    HorizontalAnchorLock lock;
    lock.apply(true, 1, anchor_at(100, 2));

    // Lock off: the anchor passes unchanged and the edge is forgotten.
    EXPECT_EQ(lock.apply(false, 1, anchor_at(300, 4)), anchor_at(300, 4));
    EXPECT_EQ(lock.apply(true, 1, anchor_at(300, 4)).target.left, 300);

    // A new generation locks at its own first anchor.
    EXPECT_EQ(lock.apply(true, 2, anchor_at(500, 4)).target.left, 500);
    EXPECT_EQ(lock.apply(true, 2, anchor_at(520, 4)).target.left, 500);

    // Turning the lock off stores the generation too, so turning it on again in that one starts fresh
    // and does not see a generation change.
    EXPECT_EQ(lock.apply(false, 3, anchor_at(600, 4)).target.left, 600);
    EXPECT_EQ(lock.apply(true, 3, anchor_at(610, 4)).target.left, 610);
    EXPECT_EQ(lock.apply(true, 3, anchor_at(640, 4)).target.left, 610);
}

} // namespace
} // namespace vexilo
