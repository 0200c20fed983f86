// The UI Automation capture engine against a scripted desktop and a scripted UI Automation source: each
// gesture is a list of button and pointer steps, ticked like the worker does, with a clock that only
// moves when the script says so.

#include "src/text_capture/uia_capture_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr WindowHandle editor = 0x100;
constexpr WindowHandle other_window = 0x200;

CapturedText selection(std::string text) { return { "Selected text", std::move(text), "uia text-pattern selection" }; }
CapturedText point_text(std::string text) { return { "Point text", std::move(text), "uia text-pattern point" }; }
CapturedText focused_value(std::string text) { return { "Focused value", std::move(text), "uia value-pattern" }; }
CapturedText hovered(std::string text) { return { "Hovered text", std::move(text), "uia text-pattern hover" }; }

// What UI Automation answers, and what was asked of it.
struct FakeUia {
    std::optional<CapturedText> focus;          // answer of focus_text without a point
    std::optional<CapturedText> focus_at_point; // answer of focus_text with a point
    std::optional<CapturedText> selection_at;   // answer of selection_at_point
    std::optional<CapturedText> hover;
    std::optional<Error> focus_error;
    std::optional<Error> hover_error;
    bool accepts_typing = false;
    std::optional<Error> typing_error;
    // Runs as each query starts: a slow provider moves the clock here.
    std::function<void()> on_query;

    std::vector<CapturePoint> focus_points;
    std::vector<ScreenPoint> selection_points;
    std::vector<ScreenPoint> hover_points;
    int typing_tests = 0;
    int scroll_queries = 0;

    void query() const
    {
        if (on_query)
            on_query();
    }
};

class ScriptedQueries final : public UiaQueries {
public:
    explicit ScriptedQueries(FakeUia& uia) : m_uia(uia) {}

    Result<std::optional<CapturedText>> focus_text(CapturePoint point) override
    {
        m_uia.focus_points.push_back(point);
        m_uia.query();
        if (m_uia.focus_error)
            return std::unexpected(*m_uia.focus_error);
        return point ? m_uia.focus_at_point : m_uia.focus;
    }
    Result<std::optional<CapturedText>> selection_at_point(std::int32_t x, std::int32_t y) override
    {
        m_uia.selection_points.push_back({ x, y });
        m_uia.query();
        return m_uia.selection_at;
    }
    Result<std::optional<CapturedText>> hover_text(std::int32_t x, std::int32_t y) override
    {
        m_uia.hover_points.push_back({ x, y });
        m_uia.query();
        if (m_uia.hover_error)
            return std::unexpected(*m_uia.hover_error);
        return m_uia.hover;
    }
    Result<bool> focus_accepts_typing() override
    {
        ++m_uia.typing_tests;
        m_uia.query();
        if (m_uia.typing_error)
            return std::unexpected(*m_uia.typing_error);
        return m_uia.accepts_typing;
    }
    std::optional<bool> is_scroll_control_at(std::int32_t, std::int32_t) override
    {
        ++m_uia.scroll_queries;
        m_uia.query();
        return false;
    }
    Result<std::optional<UiaCaretAnchor>> caret_anchor() override { return std::optional<UiaCaretAnchor> {}; }
    std::optional<bool> focus_is_terminal() override { return false; }

private:
    FakeUia& m_uia;
};

class UiaEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiaEngineSystem system;
        if (hooked)
            system.mouse_events = [this]() -> std::optional<MouseEventBatch> {
                if (batches.empty())
                    return MouseEventBatch {};
                MouseEventBatch next = std::move(batches.front());
                batches.pop_front();
                return next;
            };
        system.foreground_window = [this] { return foreground; };
        system.left_button_down = [this] { return button; };
        system.cursor_position = [this] { return pointer; };
        system.now = [this] { return now; };
        engine = std::make_unique<UiaCaptureEngine>(std::make_unique<ScriptedQueries>(uia), std::move(system));
    }

    // A worker cycle: both polling operations, as the worker calls them.
    std::optional<CapturedText> cycle()
    {
        EXPECT_TRUE(engine->poll_typing_target());
        Result<std::optional<CapturedText>> result = engine->capture();
        EXPECT_TRUE(result) << result.error().to_string();
        return result ? *result : std::nullopt;
    }
    // A capture call on its own, without the cycle's typing test.
    std::optional<CapturedText> capture_only()
    {
        Result<std::optional<CapturedText>> result = engine->capture();
        EXPECT_TRUE(result) << result.error().to_string();
        return result ? *result : std::nullopt;
    }
    void advance(std::chrono::milliseconds step) { now += step; }
    void press(std::int32_t x, std::int32_t y)
    {
        pointer = ScreenPoint { x, y };
        button = true;
        cycle();
    }
    void move_to(std::int32_t x, std::int32_t y)
    {
        pointer = ScreenPoint { x, y };
        cycle();
    }
    void release()
    {
        button = false;
        cycle();
    }
    // A short click at the point; the clock stands still.
    void click(std::int32_t x, std::int32_t y)
    {
        press(x, y);
        release();
    }
    CapturePoint last_focus_point() const
    {
        return uia.focus_points.empty() ? CapturePoint {} : uia.focus_points.back();
    }

    FakeUia uia;
    std::optional<WindowHandle> foreground = editor;
    bool button = false;
    std::optional<ScreenPoint> pointer = ScreenPoint { 0, 0 };
    EngineInstant now = EngineInstant(100s);
    // With the mouse hook running: its batches, one per tick (an empty one when none is left).
    bool hooked = false;
    std::deque<MouseEventBatch> batches;
    std::unique_ptr<UiaCaptureEngine> engine;
};

TEST(SquaredPixelDistance, WholePixelsWithoutOverflow)
{
    EXPECT_EQ(squared_pixel_distance(0, 0, 5, 6), 61u);
    EXPECT_EQ(squared_pixel_distance(0, 0, 8, 0), 64u);
    EXPECT_EQ(squared_pixel_distance(-3, -4, 0, 0), 25u);
    EXPECT_EQ(squared_pixel_distance(INT32_MIN, 0, INT32_MAX, 0), 0xFFFFFFFFull * 0xFFFFFFFFull);
    EXPECT_EQ(squared_pixel_distance(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), UINT64_MAX);
}

TEST_F(UiaEngineTest, ShortClickHandsItsPointToTheFocusQueryForTwoSeconds)
{
    engine->set_select_enabled(false);
    uia.focus_at_point = point_text("Under the click.");
    press(40, 50);
    advance(350ms);
    release();
    EXPECT_EQ(last_focus_point(), (ScreenPoint { 40, 50 }));

    // The point capture is kept: once the element stops answering, the click cache still shows it.
    uia.focus_at_point.reset();
    advance(2000ms); // an age of exactly 2 s still counts
    EXPECT_EQ(cycle(), point_text("Under the click."));
    EXPECT_EQ(last_focus_point(), (ScreenPoint { 40, 50 }));
    advance(1ms);
    cycle();
    EXPECT_EQ(last_focus_point(), CapturePoint {});
}

TEST_F(UiaEngineTest, PressLongerThanAClickSetsNoClickPoint)
{
    press(40, 50);
    advance(351ms);
    release();
    EXPECT_EQ(last_focus_point(), CapturePoint {});
}

TEST_F(UiaEngineTest, DragStartsAtEightPixels)
{
    struct Case {
        std::int32_t x;
        std::int32_t y;
        bool drag;
    };
    for (const Case c : { Case { 5, 6, false }, Case { 8, 0, true }, Case { 6, 6, true } }) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        SetUp();
        engine->set_select_enabled(false);
        press(0, 0);
        move_to(c.x, c.y);
        EXPECT_EQ(engine->is_pending(), c.drag);
        release();
        // Only an undragged press leaves a click point.
        EXPECT_EQ(last_focus_point().has_value(), !c.drag);
    }
}

TEST_F(UiaEngineTest, RepeatedClickOutsideSelectModeIsPendingAndSkipsHover)
{
    engine->set_select_enabled(false);
    engine->set_hover(true, 350ms);
    uia.hover = hovered("Icon");
    click(100, 100);
    advance(300ms);
    press(103, 100);
    EXPECT_TRUE(engine->is_pending());
    // No press was recorded: its release sets no click point, and the first click's point remains.
    release();
    EXPECT_EQ(last_focus_point(), (ScreenPoint { 100, 100 }));
    EXPECT_TRUE(uia.hover_points.empty());
}

TEST_F(UiaEngineTest, RepeatedClickInSelectModeIsAnOrdinaryPress)
{
    click(100, 100);
    advance(300ms);
    uia.selection_at = selection("word");
    press(103, 100);
    EXPECT_FALSE(engine->is_pending());
    EXPECT_EQ(uia.selection_points.back(), (ScreenPoint { 103, 100 }));
}

TEST_F(UiaEngineTest, RepeatedClickNeedsTheGapAndTheDistance)
{
    struct Case {
        std::chrono::milliseconds gap;
        std::int32_t dx;
        bool pending;
    };
    for (const Case c : { Case { 550ms, 8, true }, Case { 551ms, 0, false }, Case { 100ms, 9, false } }) {
        SCOPED_TRACE(testing::Message() << c.gap.count() << " ms, " << c.dx << " px");
        SetUp();
        engine->set_select_enabled(false);
        click(100, 100);
        advance(c.gap);
        press(100 + c.dx, 100);
        EXPECT_EQ(engine->is_pending(), c.pending);
    }
}

TEST_F(UiaEngineTest, HoverQueriesOncePerDwellAfterTheDelay)
{
    engine->set_hover(true, 350ms);
    uia.hover = hovered("Save");
    move_to(200, 200);
    advance(349ms);
    EXPECT_EQ(cycle(), std::nullopt);
    EXPECT_TRUE(uia.hover_points.empty());
    advance(1ms);
    EXPECT_EQ(cycle(), hovered("Save"));
    ASSERT_EQ(uia.hover_points.size(), 1u);
    EXPECT_EQ(uia.hover_points[0], (ScreenPoint { 200, 200 }));
    advance(5s);
    cycle();
    EXPECT_EQ(uia.hover_points.size(), 1u);

    // 4 px of movement stays in the dwell; 5 px starts a new one and drops the cache.
    move_to(204, 200);
    EXPECT_EQ(uia.hover_points.size(), 1u);
    move_to(209, 200);
    EXPECT_EQ(cycle(), std::nullopt);
    advance(350ms);
    cycle();
    ASSERT_EQ(uia.hover_points.size(), 2u);
    EXPECT_EQ(uia.hover_points[1], (ScreenPoint { 209, 200 }));
}

TEST_F(UiaEngineTest, HoverDelayIsCappedAtThreeSeconds)
{
    engine->set_hover(true, 10s);
    EXPECT_EQ(engine->hover_delay(), 3s);
    engine->set_hover(true, 1200ms);
    EXPECT_EQ(engine->hover_delay(), 1200ms);
}

TEST_F(UiaEngineTest, FailingHoverQueryIsReturnedAndNotRepeatedForThatDwell)
{
    engine->set_hover(true, 350ms);
    uia.hover_error = Error("hover failed");
    ASSERT_TRUE(engine->capture());
    advance(350ms);
    Result<std::optional<CapturedText>> failed = engine->capture();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(), "hover failed");
    EXPECT_TRUE(engine->capture());
    EXPECT_EQ(uia.hover_points.size(), 1u);
}

TEST_F(UiaEngineTest, ClickThatBroughtAnotherWindowToTheFrontKeepsItsPointAndClearsTheCaches)
{
    engine->set_select_enabled(false);
    uia.focus_at_point = point_text("clicked");
    click(300, 300);
    uia.focus_at_point.reset();
    EXPECT_EQ(cycle(), point_text("clicked"));

    advance(1s);
    foreground = other_window;
    EXPECT_EQ(cycle(), std::nullopt);
    EXPECT_EQ(last_focus_point(), (ScreenPoint { 300, 300 }));
}

TEST_F(UiaEngineTest, ClickSeenWithTheNewForegroundIsAnOrdinaryClick)
{
    foreground = other_window;
    press(300, 300);
    release();
    EXPECT_EQ(last_focus_point(), (ScreenPoint { 300, 300 }));
}

TEST_F(UiaEngineTest, FocusedSelectionOutsideSelectModeGivesNothingAndNothingElseIsTried)
{
    engine->set_select_enabled(false);
    engine->set_hover(true, 0ms);
    uia.hover = hovered("Icon");
    cycle(); // the hover cache is set
    uia.focus = selection("chosen");
    EXPECT_EQ(cycle(), std::nullopt);
}

TEST_F(UiaEngineTest, SelectionWinsAndIsCachedUntilTheNextPress)
{
    uia.focus = selection("chosen");
    EXPECT_EQ(cycle(), selection("chosen"));
    uia.focus = focused_value("whole field");
    EXPECT_EQ(cycle(), selection("chosen"));
    uia.focus_at_point = point_text("clicked word");
    press(10, 10);
    release();
    EXPECT_EQ(cycle(), point_text("clicked word"));
}

TEST_F(UiaEngineTest, SelectionAtTheSelectPointWhenTheFocusHasNone)
{
    uia.focus = focused_value("field");
    press(10, 10);
    move_to(60, 10);
    uia.selection_at = selection("dragged over");
    EXPECT_EQ(cycle(), selection("dragged over"));
    EXPECT_EQ(uia.selection_points.back(), (ScreenPoint { 10, 10 }));
    // During the drag the focus query reads at the press point.
    EXPECT_EQ(last_focus_point(), (ScreenPoint { 10, 10 }));
}

TEST_F(UiaEngineTest, DragThatSelectedNothingShowsNothingUntilTheNextPress)
{
    engine->set_hover(true, 350ms);
    uia.focus = focused_value("field");
    uia.focus_at_point = point_text("at the press");
    press(10, 10);
    move_to(60, 10);
    release();
    advance(400ms);
    uia.hover = hovered("later hover");
    EXPECT_EQ(cycle(), std::nullopt);
    EXPECT_EQ(cycle(), std::nullopt);
    // Hours later, the drag's press point is still where selections are looked for.
    advance(1h);
    uia.selection_at = selection("found later");
    EXPECT_EQ(cycle(), selection("found later"));
    EXPECT_EQ(uia.selection_points.back(), (ScreenPoint { 10, 10 }));

    uia.selection_at.reset();
    press(300, 300);
    release();
    EXPECT_EQ(cycle(), point_text("at the press"));
}

TEST_F(UiaEngineTest, HoverWinsOverTheFocusAndTheClickCache)
{
    engine->set_select_enabled(false);
    uia.focus = focused_value("field");
    engine->set_hover(true, 350ms);
    uia.hover = hovered("Icon");
    cycle();
    advance(350ms);
    EXPECT_EQ(cycle(), hovered("Icon"));
}

TEST_F(UiaEngineTest, ModesOffDropTheirState)
{
    engine->set_select_enabled(false);
    uia.focus_at_point = point_text("clicked");
    click(5, 5);
    uia.focus_at_point.reset();
    EXPECT_EQ(cycle(), point_text("clicked"));
    engine->set_click_enabled(false);
    EXPECT_EQ(cycle(), std::nullopt);
    EXPECT_EQ(last_focus_point(), CapturePoint {});

    engine->set_select_enabled(true);
    uia.focus = selection("s");
    EXPECT_EQ(cycle(), selection("s"));
    uia.focus.reset();
    engine->set_select_enabled(false);
    EXPECT_EQ(cycle(), std::nullopt);
}

TEST_F(UiaEngineTest, ClearOperations)
{
    engine->set_select_enabled(false);
    press(0, 0);
    move_to(20, 0);
    EXPECT_TRUE(engine->is_pending());
    engine->clear_pending();
    EXPECT_FALSE(engine->is_pending());
    release();

    uia.focus_at_point = point_text("clicked");
    click(50, 50);
    uia.focus_at_point.reset();
    EXPECT_EQ(cycle(), point_text("clicked"));
    engine->clear_click_cache();
    EXPECT_EQ(cycle(), std::nullopt);
}

TEST_F(UiaEngineTest, FocusErrorIsReturnedUnchanged)
{
    uia.focus_error = Error("focus failed");
    Result<std::optional<CapturedText>> result = engine->capture();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "focus failed");
}

TEST_F(UiaEngineTest, AbsentPointerAndForegroundAreNoErrors)
{
    engine->set_hover(true, 0ms);
    pointer.reset();
    foreground.reset();
    button = true;
    EXPECT_EQ(cycle(), std::nullopt);
    button = false;
    EXPECT_EQ(cycle(), std::nullopt);
    EXPECT_TRUE(uia.hover_points.empty());
}

TEST_F(UiaEngineTest, TypingTargetComesFromTheFocus)
{
    uia.accepts_typing = true;
    Result<bool> accepts = engine->poll_typing_target();
    ASSERT_TRUE(accepts);
    EXPECT_TRUE(*accepts);
}

TEST_F(UiaEngineTest, FailingTypingTestIsNoTypingTargetAndTheCycleGoesOn)
{
    uia.accepts_typing = true;
    uia.typing_error = Error("typing test failed");
    uia.focus = focused_value("field text");
    Result<bool> accepts = engine->poll_typing_target();
    ASSERT_TRUE(accepts) << accepts.error().to_string();
    EXPECT_FALSE(*accepts);
    Result<std::optional<CapturedText>> capture = engine->capture();
    ASSERT_TRUE(capture) << capture.error().to_string();
    EXPECT_EQ(*capture, focused_value("field text"));
}

// One cycle's queries share one budget on the engine's clock; a query that starts before it is spent
// runs, and once it is spent the cycle asks nothing more and answers from the caches.
TEST_F(UiaEngineTest, SlowQueriesSpendTheCyclesBudgetAndTheCachesAnswer)
{
    uia.focus_at_point = point_text("word");
    click(40, 50);
    ASSERT_EQ(cycle(), point_text("word"));
    const std::size_t focus_queries = uia.focus_points.size();

    // Each query now takes longer than the whole budget.
    uia.on_query = [this] { advance(uia_cycle_budget + 50ms); };
    uia.accepts_typing = true;
    uia.focus_at_point = point_text("other");
    Result<bool> accepts = engine->poll_typing_target();
    ASSERT_TRUE(accepts);
    EXPECT_TRUE(*accepts) << "a test that ran to its end is answered";
    EXPECT_EQ(engine->is_scroll_control_at(40, 50), std::nullopt) << "no answer is no guess";
    EXPECT_EQ(capture_only(), point_text("word"));
    EXPECT_EQ(uia.focus_points.size(), focus_queries) << "the focus was asked after the budget was spent";
    EXPECT_EQ(uia.scroll_queries, 0);

    // The next cycle has a budget of its own.
    uia.on_query = nullptr;
    EXPECT_EQ(cycle(), point_text("other"));
    EXPECT_EQ(uia.focus_points.size(), focus_queries + 1);
}

TEST_F(UiaEngineTest, HoverDwellMetWithTheBudgetSpentIsAskedInTheNextCycle)
{
    engine->set_hover(true, 350ms);
    uia.hover = hovered("under the pointer");
    cycle();
    advance(349ms);
    // The typing test spends the budget, and only then does the second tick find the dwell complete.
    uia.on_query = [this] { advance(uia_cycle_budget); };
    ASSERT_TRUE(engine->poll_typing_target());
    uia.on_query = nullptr;
    EXPECT_EQ(capture_only(), std::nullopt);
    EXPECT_TRUE(uia.hover_points.empty());
    EXPECT_EQ(cycle(), hovered("under the pointer"));
    EXPECT_EQ(uia.hover_points.size(), 1u);
}

// A provider so slow that the hover walk's next call is refused: the walk found nothing it can vouch for,
// and the next cycle walks the same dwell again.
TEST_F(UiaEngineTest, HoverDwellCutShortByTheBudgetIsAskedAgainInTheNextCycle)
{
    engine->set_hover(true, 350ms);
    cycle();
    advance(350ms);
    uia.on_query = [this] {
        advance(uia_cycle_budget);
        EXPECT_FALSE(uia::thread_call_allowed()) << "the walk's next call";
    };
    EXPECT_EQ(cycle(), std::nullopt);
    ASSERT_EQ(uia.hover_points.size(), 1u);

    uia.on_query = nullptr;
    uia.hover = hovered("under the pointer");
    EXPECT_EQ(cycle(), hovered("under the pointer"));
    EXPECT_EQ(uia.hover_points.size(), 2u);
    EXPECT_EQ(cycle(), hovered("under the pointer"));
    EXPECT_EQ(uia.hover_points.size(), 2u) << "a dwell that was answered is asked once";
}

// With the mouse hook running: the engine takes the presses and releases since its last tick, each with
// its own point and time.
class UiaEngineRingTest : public UiaEngineTest {
protected:
    void SetUp() override
    {
        hooked = true;
        UiaEngineTest::SetUp();
        cycle();
    }
    MouseButtonEvent event(bool down, std::int32_t x, std::int32_t y, std::chrono::milliseconds ago,
                           std::uint64_t farthest = 0) const
    {
        MouseButtonEvent e;
        e.at = now - ago;
        e.x = x;
        e.y = y;
        e.down = down;
        e.farthest_squared = farthest;
        return e;
    }
    // A worker cycle whose first tick takes these events.
    std::optional<CapturedText> cycle_with(std::vector<MouseButtonEvent> events)
    {
        batches.push_back(MouseEventBatch { std::move(events), false });
        return cycle();
    }
};

TEST_F(UiaEngineRingTest, APressAndReleaseInsideOneCycleIsAClickAtItsPoint)
{
    uia.focus_at_point = point_text("word");
    EXPECT_EQ(cycle_with({ event(true, 40, 50, 60ms), event(false, 40, 50, 30ms) }), point_text("word"));
    EXPECT_EQ(last_focus_point(), (CapturePoint { ScreenPoint { 40, 50 } }));
    // The click point carries the release's own time: 2 s after it, it is gone.
    advance(1970ms);
    cycle();
    EXPECT_EQ(last_focus_point(), (CapturePoint { ScreenPoint { 40, 50 } }));
    advance(1ms);
    cycle();
    EXPECT_EQ(last_focus_point(), CapturePoint {});
}

TEST_F(UiaEngineRingTest, AClickIsMeasuredByItsOwnPressAndReleaseTimes)
{
    // 351 ms held, though both fell into one cycle: no click.
    cycle_with({ event(true, 40, 50, 400ms), event(false, 40, 50, 49ms) });
    EXPECT_EQ(last_focus_point(), CapturePoint {});
}

TEST_F(UiaEngineRingTest, ADoubleClickInsideOneCycleOutsideSelectModeIsPending)
{
    engine->set_select_enabled(false);
    cycle_with({ event(true, 40, 50, 200ms), event(false, 40, 50, 170ms), event(true, 41, 50, 60ms),
                 event(false, 41, 50, 30ms) });
    EXPECT_TRUE(engine->is_pending());
}

TEST_F(UiaEngineRingTest, ADragSeenOnlyThroughTheRingsEventsReadsTheSelectionAtItsPress)
{
    uia.selection_at = selection("dragged words");
    EXPECT_EQ(cycle_with({ event(true, 10, 10, 60ms), event(false, 11, 10, 20ms, 30 * 30) }),
              selection("dragged words"));
    ASSERT_FALSE(uia.selection_points.empty());
    EXPECT_EQ(uia.selection_points.back(), (ScreenPoint { 10, 10 }));
}

} // namespace
} // namespace vexilo
