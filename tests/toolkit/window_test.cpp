#include "toolkit/core/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/core/bindings.h"
#include "toolkit/core/clock.h"
#include "toolkit/core/context.h"
#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"

namespace toolkit {
namespace {

using headless::DrawCommand;

struct Scene : DeclaredComponent {
    WindowItem window;
    FillRectangle background;
    TouchArea back_touch;
    TouchArea front_touch;
    Clip hidden_wrapper;
    TouchArea hidden_touch;
    FocusScope hidden_scope;
    FocusScope scope_a;
    FocusScope scope_refusing;
    TextInput input;
    ScrollArea scroll;
    Viewport viewport;
    TouchArea scrolled_touch;
    Property<float> fixed_width { 300 };

    static TreeDeclaration declaration()
    {
        return item<Scene>("window", &Scene::window,
                           { item<Scene>("background", &Scene::background),
                             item<Scene>("back_touch", &Scene::back_touch),
                             item<Scene>("front_touch", &Scene::front_touch),
                             item<Scene>("hidden_wrapper", &Scene::hidden_wrapper,
                                         { item<Scene>("hidden_touch", &Scene::hidden_touch),
                                           item<Scene>("hidden_scope", &Scene::hidden_scope) }),
                             item<Scene>("scope_a", &Scene::scope_a),
                             item<Scene>("scope_refusing", &Scene::scope_refusing), item<Scene>("input", &Scene::input),
                             item<Scene>("scroll", &Scene::scroll,
                                         { item<Scene>("viewport", &Scene::viewport,
                                                       { item<Scene>("scrolled_touch", &Scene::scrolled_touch) }) }) });
    }

    LayoutInfo layout_info(Orientation o) const override
    {
        LayoutInfo info;
        float size = o == Orientation::horizontal ? fixed_width.get() : 200.0f;
        info.min = info.max = info.preferred = size;
        return info;
    }

    Scene()
    {
        auto place = [](ItemBase& item, float x, float y, float w, float h) {
            item.x.set(x);
            item.y.set(y);
            item.width.set(w);
            item.height.set(h);
        };
        place(background, 0, 0, 300, 200);
        background.background.set(Color::from_rgb(0xeeeeee));
        place(back_touch, 0, 0, 300, 200);
        place(front_touch, 10, 10, 50, 30);
        place(hidden_touch, 100, 10, 50, 30);
        place(hidden_scope, 0, 0, 10, 10);
        place(scope_a, 0, 0, 10, 10);
        place(scope_refusing, 0, 0, 10, 10);
        scope_refusing.focus_on_tab_navigation.set(false);
        place(input, 10, 150, 100, 20);
        place(scroll, 200, 50, 80, 100);
        place(viewport, 0, 0, 80, 300);
        place(scrolled_touch, 0, 0, 80, 20);
    }
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest()
    {
        rc = make_declared_component<Scene>();
        scene = static_cast<Scene*>(rc.record());
        auto created = scene->window_adapter_try_get();
        adapter = std::static_pointer_cast<headless::HeadlessWindowAdapter>(*created);
    }
    Window& window() { return adapter->window(); }
    std::string name_at(float x, float y)
    {
        auto index = window().item_at({ x, y });
        return index ? scene->tree_tables().names[*index] : "";
    }
    void turn() { backend.headless_loop().run_turn(); }

    headless::HeadlessBackend backend;
    ComponentRc rc;
    Scene* scene = nullptr;
    std::shared_ptr<headless::HeadlessWindowAdapter> adapter;
};

TEST_F(WindowTest, HitTestingInReverseDrawingOrder)
{
    struct Case {
        const char* name;
        bool wrapper_clips;
        float viewport_y;
        LogicalPoint point;
        const char* expected;
    };
    const Case cases[] = {
        { "later sibling on top", true, 0, { 20, 20 }, "front_touch" },
        { "earlier sibling below", true, 0, { 5, 5 }, "back_touch" },
        { "hidden subtree is not hit", true, 0, { 110, 20 }, "back_touch" },
        { "clear clip flag limits nothing", false, 0, { 110, 20 }, "hidden_touch" },
        { "content of a scroll area", true, 0, { 220, 60 }, "scrolled_touch" },
        { "scrolled content moves away", true, -50, { 220, 60 }, "scroll" },
        { "scroll area clips its content", true, 0, { 220, 170 }, "back_touch" },
        { "outside the window", true, 0, { 400, 20 }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->hidden_wrapper.clip.set(c.wrapper_clips);
        scene->viewport.y.set(c.viewport_y);
        EXPECT_EQ(name_at(c.point.x, c.point.y), c.expected);
    }
}

TEST_F(WindowTest, HitTestingWithAFilterFindsTheTopmostNodeItTakes)
{
    auto taking = [this](std::vector<std::string> names) {
        return [this, names](ComponentRef, std::uint32_t index) {
            return std::find(names.begin(), names.end(), scene->tree_tables().names[index]) != names.end();
        };
    };
    auto name_of = [this](std::optional<std::uint32_t> index) {
        return index ? scene->tree_tables().names[*index] : std::string();
    };
    EXPECT_EQ(name_of(window().item_at({ 20, 20 }, taking({ "background", "front_touch" }))), "front_touch");
    EXPECT_EQ(name_of(window().item_at({ 20, 20 }, taking({ "background" }))), "background")
        << "nodes the filter refuses do not hide what lies beneath";
    EXPECT_EQ(name_of(window().item_at({ 110, 20 }, taking({ "hidden_touch", "background" }))), "background")
        << "a hidden subtree is skipped";
    EXPECT_EQ(name_of(window().item_at({ 20, 20 }, taking({}))), "");
}

TEST_F(WindowTest, PointerCursorIsTheOneOfTheKindUnderThePointer)
{
    EXPECT_EQ(window().cursor_at({ 20, 155 }), PointerCursor::text) << "a text input";
    EXPECT_EQ(window().cursor_at({ 20, 20 }), PointerCursor::arrow) << "a touch area";
    EXPECT_EQ(window().cursor_at({ 400, 20 }), PointerCursor::arrow) << "outside the window";
}

struct Recorded {
    PointerEvent event;
    bool pressed_at_report;
    bool operator==(const Recorded&) const = default;
};

TEST_F(WindowTest, TouchAreaStateSequences)
{
    using K = PointerEventKind;
    using B = PointerButton;
    enum class Step { press_left, press_right, release_left, release_right, move_inside, move_outside, exit_window };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<PointerEvent> reported; // besides moves
        int clicks;
        bool pressed_after;
    };
    const Case cases[] = {
        { "click", { Step::press_left, Step::release_left }, { { B::left, K::down }, { B::left, K::up } }, 1, false },
        { "release outside",
          { Step::press_left, Step::move_outside, Step::release_left },
          { { B::left, K::down }, { B::left, K::up } },
          0,
          false },
        { "drag back inside",
          { Step::press_left, Step::move_outside, Step::move_inside, Step::release_left },
          { { B::left, K::down }, { B::left, K::up } },
          1,
          false },
        { "right button never presses",
          { Step::press_right, Step::release_right },
          { { B::right, K::down }, { B::right, K::up } },
          0,
          false },
        { "leaving the window cancels",
          { Step::press_left, Step::exit_window },
          { { B::left, K::down }, { B::left, K::cancel } },
          0,
          false },
        { "still held", { Step::press_left }, { { B::left, K::down } }, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window().dispatch_pointer_exited();
        TouchArea& t = scene->front_touch;
        std::vector<PointerEvent> reported;
        bool pressed_seen_on_up = false;
        int clicks = 0, moved = 0, back_events = 0;
        t.pointer_event.set_handler([&](PointerEvent e) {
            if (e.kind == K::move)
                return;
            if ((e.kind == K::up || e.kind == K::cancel) && t.pressed.get())
                pressed_seen_on_up = true;
            reported.push_back(e);
        });
        t.clicked.set_handler([&] { ++clicks; });
        t.moved.set_handler([&] { ++moved; });
        scene->back_touch.pointer_event.set_handler([&](PointerEvent e) {
            if (e.kind != K::move)
                ++back_events;
        });
        LogicalPoint inside { 20, 20 }, outside { 150, 100 };
        window().dispatch_pointer_moved(inside);
        LogicalPoint last = inside;
        for (Step step : c.steps) {
            switch (step) {
            case Step::press_left:
                window().dispatch_pointer_pressed(inside, B::left);
                break;
            case Step::press_right:
                window().dispatch_pointer_pressed(inside, B::right);
                break;
            case Step::release_left:
                window().dispatch_pointer_released(last, B::left);
                break;
            case Step::release_right:
                window().dispatch_pointer_released(inside, B::right);
                break;
            case Step::move_inside:
                window().dispatch_pointer_moved(last = inside);
                break;
            case Step::move_outside:
                window().dispatch_pointer_moved(last = outside);
                break;
            case Step::exit_window:
                window().dispatch_pointer_exited();
                break;
            }
        }
        EXPECT_EQ(reported, c.reported);
        EXPECT_FALSE(pressed_seen_on_up) << "pressed is cleared before up or cancel";
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(t.pressed.get(), c.pressed_after);
        EXPECT_EQ(back_events, 0) << "the pointer stays with the pressed area";
        if (std::find(c.steps.begin(), c.steps.end(), Step::move_outside) != c.steps.end()) {
            EXPECT_GE(moved, 1) << "moves while pressed are reported";
        }
        if (c.pressed_after)
            window().dispatch_pointer_released(inside, B::left);
    }
}

TEST_F(WindowTest, HoverEntersAndLeaves)
{
    window().dispatch_pointer_moved({ 20, 20 });
    EXPECT_TRUE(scene->front_touch.has_hover.get());
    EXPECT_FALSE(scene->back_touch.has_hover.get());
    window().dispatch_pointer_moved({ 5, 5 });
    EXPECT_FALSE(scene->front_touch.has_hover.get());
    EXPECT_TRUE(scene->back_touch.has_hover.get());
    EXPECT_FLOAT_EQ(scene->back_touch.mouse_x.get(), 5);
    window().dispatch_pointer_exited();
    EXPECT_FALSE(scene->back_touch.has_hover.get());
}

TEST_F(WindowTest, DisabledTouchAreaTakesNothing)
{
    int clicks = 0;
    scene->front_touch.enabled.set(false);
    scene->front_touch.clicked.set_handler([&] { ++clicks; });
    headless::TestDriver(window()).click("front_touch");
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(scene->front_touch.pressed.get());
}

TEST_F(WindowTest, WheelScrollsTheAreaUnderThePointerWithinItsContent)
{
    int flicked = 0;
    scene->scroll.flicked.set_handler([&] { ++flicked; });
    window().dispatch_pointer_wheel({ 220, 60 }, 0, -30);
    EXPECT_FLOAT_EQ(scene->viewport.y.get(), -30);
    EXPECT_EQ(flicked, 1);
    window().dispatch_pointer_wheel({ 220, 60 }, 0, -1000);
    EXPECT_FLOAT_EQ(scene->viewport.y.get(), -200) << "content 300 in an area of 100";
    window().dispatch_pointer_wheel({ 220, 60 }, 0, -10);
    EXPECT_EQ(flicked, 2) << "no report when nothing moved";
    scene->viewport.y.set(-20); // a program write is not the user scrolling
    EXPECT_EQ(flicked, 2);
    window().dispatch_pointer_wheel({ 20, 20 }, 0, -10);
    EXPECT_FLOAT_EQ(scene->viewport.y.get(), -20) << "not under the pointer";
}

TEST_F(WindowTest, TabTraversalSkipsHiddenAndRefusingItems)
{
    struct Case {
        const char* name;
        bool shift;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "forward wraps", false, { "scope_a", "input", "scope_a" } },
        { "backward wraps", true, { "input", "scope_a", "input" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window().clear_focus(FocusReason::programmatic);
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            window().dispatch_key(KeyEvent { KeyEvent::Kind::pressed, keys::tab, KeyboardModifiers { c.shift } });
            seen.push_back(window().focus_item() ? scene->tree_tables().names[*window().focus_item()] : "");
        }
        EXPECT_EQ(seen, c.expected);
    }
    scene->hidden_wrapper.clip.set(false); // the flag clear: the subtree takes part again
    window().clear_focus(FocusReason::programmatic);
    window().dispatch_key(KeyEvent { KeyEvent::Kind::pressed, keys::tab, {} });
    EXPECT_EQ(scene->tree_tables().names[*window().focus_item()], "hidden_scope");
}

TEST_F(WindowTest, ProgrammaticFocusCarriesItsReason)
{
    std::vector<std::string> log;
    scene->scope_a.focus_lost.set_handler([&](FocusReason) { log.push_back("a lost"); });
    scene->scope_refusing.focus_gained.set_handler([&](FocusReason r) {
        log.push_back(r == FocusReason::programmatic ? "refusing gained programmatically" : "wrong reason");
    });
    ASSERT_TRUE(window().set_focus_item(*scene->find("scope_a"), FocusReason::programmatic));
    EXPECT_TRUE(scene->scope_a.has_focus.get());
    EXPECT_TRUE(window().set_focus_item(*scene->find("scope_refusing"), FocusReason::programmatic))
        << "refusing Tab is not refusing focus";
    EXPECT_EQ(log, std::vector<std::string>({ "a lost", "refusing gained programmatically" }));
    EXPECT_FALSE(scene->scope_a.has_focus.get());
    EXPECT_FALSE(window().set_focus_item(*scene->find("background"), FocusReason::programmatic));
}

TEST_F(WindowTest, KeysGoToTheFocusedItem)
{
    std::string got;
    scene->scope_a.key_pressed.set_handler([&](KeyEvent e) {
        got += e.text;
        return KeyEventResult::accepted;
    });
    headless::TestDriver(window()).press_key("x");
    EXPECT_EQ(got, "") << "nothing focused";
    window().set_focus_item(*scene->find("scope_a"), FocusReason::programmatic);
    headless::TestDriver(window()).press_key("x");
    EXPECT_EQ(got, "x");
}

TEST_F(WindowTest, RenderingSkipsHiddenSubtreesAndBalancesClips)
{
    scene->hidden_touch.width.set(50);
    adapter->paint();
    const auto& commands = adapter->recording().commands();
    int depth = 0, max_depth = 0;
    for (const DrawCommand& c : commands) {
        if (c.kind == DrawCommand::Kind::push_clip)
            max_depth = std::max(max_depth, ++depth);
        if (c.kind == DrawCommand::Kind::pop_clip)
            --depth;
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(max_depth, 1) << "the scroll area clips; the hidden wrapper is skipped whole";
    // The window background, then the grey rectangle at its absolute place.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[1].fill, Brush(Color::from_rgb(0xeeeeee)));
    EXPECT_EQ(commands[1].rect, (LogicalRect { 0, 0, 300, 200 }));
}

TEST_F(WindowTest, RedrawRequestsAreCollectedOncePerTurn)
{
    turn();
    adapter->paint_if_requested();
    auto requests = [this] { return adapter->frame_counters().frames_requested; };
    const std::uint64_t before = requests();
    turn();
    EXPECT_EQ(requests(), before) << "nothing changed";
    scene->background.background.set(Color::from_rgb(0x111111));
    scene->background.background.set(Color::from_rgb(0x222222));
    EXPECT_EQ(requests(), before) << "never during a write";
    turn();
    EXPECT_EQ(requests(), before + 1);
    turn();
    EXPECT_EQ(requests(), before + 1) << "until it has painted";
    EXPECT_TRUE(adapter->paint_if_requested());
    EXPECT_EQ(adapter->recording().commands()[1].fill, Brush(Color::from_rgb(0x222222)));
    EXPECT_FALSE(window().needs_redraw());
}

TEST_F(WindowTest, AfterARefusedRedrawRequestAChangeIsAskedForAndDrawn)
{
    turn();
    adapter->paint_if_requested();
    const FrameCounters before = adapter->frame_counters();

    adapter->refuse_redraw_requests(1);
    scene->background.background.set(Color::from_rgb(0x111111));
    turn();
    EXPECT_FALSE(adapter->redraw_pending()) << "refused";
    EXPECT_TRUE(window().needs_redraw());

    scene->background.background.set(Color::from_rgb(0x222222));
    turn();
    EXPECT_TRUE(adapter->redraw_pending()) << "the window asks again";
    EXPECT_TRUE(adapter->paint_if_requested());
    EXPECT_EQ(adapter->recording().commands()[1].fill, Brush(Color::from_rgb(0x222222)));
    EXPECT_EQ(adapter->frame_counters(),
              (FrameCounters { before.frames_requested + 2, before.frames_presented + 1, before.frames_failed + 1 }));
}

TEST_F(WindowTest, ARefusedRedrawRequestIsAskedAgainOnTheNextTurn)
{
    turn();
    adapter->paint_if_requested();
    adapter->refuse_redraw_requests(1);
    scene->background.background.set(Color::from_rgb(0x111111));
    turn();
    EXPECT_FALSE(adapter->redraw_pending());
    turn();
    EXPECT_TRUE(adapter->redraw_pending()) << "nothing changed, and still it asks";
}

TEST_F(WindowTest, AFailedFrameIsAskedForAgainAfterAPauseThatGrowsWhileFramesFail)
{
    ManualClock clock { Milliseconds(1000) };
    ScopedClock scoped(clock);
    turn();
    adapter->paint_if_requested();
    scene->background.background.set(Color::from_rgb(0x111111));
    turn();

    // Each failure waits longer before the window asks again: 50 ms, then 100 ms.
    for (Milliseconds pause : { Milliseconds(50), Milliseconds(100) }) {
        SCOPED_TRACE(pause.count());
        ASSERT_TRUE(adapter->fail_requested_frame());
        EXPECT_TRUE(window().needs_redraw()) << "a failed frame leaves the window dirty";
        turn();
        EXPECT_FALSE(adapter->redraw_pending()) << "not on the turn right after the failure";
        clock.advance(pause - Milliseconds(1));
        turn();
        EXPECT_FALSE(adapter->redraw_pending());
        clock.advance(Milliseconds(1));
        turn();
        EXPECT_TRUE(adapter->redraw_pending());
    }
    EXPECT_TRUE(adapter->paint_if_requested());
    EXPECT_EQ(adapter->recording().commands()[1].fill, Brush(Color::from_rgb(0x111111)));
    EXPECT_EQ(adapter->frame_counters().frames_failed, 2u);

    // A frame that reached the screen starts the pauses afresh.
    scene->background.background.set(Color::from_rgb(0x222222));
    turn();
    ASSERT_TRUE(adapter->fail_requested_frame());
    clock.advance(Milliseconds(50));
    turn();
    EXPECT_TRUE(adapter->redraw_pending());
}

TEST_F(WindowTest, AChangeAfterAFailedFrameIsAskedForAtOnce)
{
    ManualClock clock { Milliseconds(1000) };
    ScopedClock scoped(clock);
    turn();
    adapter->paint_if_requested();
    scene->background.background.set(Color::from_rgb(0x111111));
    turn();
    ASSERT_TRUE(adapter->fail_requested_frame());
    scene->background.background.set(Color::from_rgb(0x222222));
    turn();
    EXPECT_TRUE(adapter->redraw_pending()) << "no pause when something shown changed";
    EXPECT_TRUE(adapter->paint_if_requested());
    EXPECT_EQ(adapter->recording().commands()[1].fill, Brush(Color::from_rgb(0x222222)));
}

TEST_F(WindowTest, AFrameWhoseDrawingThrowsCountsAsFailedAndIsAskedForAgain)
{
    ManualClock clock { Milliseconds(1000) };
    ScopedClock scoped(clock);
    turn();
    adapter->paint_if_requested();
    // The binding throws once; it keeps its last value, and nothing it read changes afterwards.
    scene->background.background.set_binding([]() -> Brush { throw std::runtime_error("no colour"); });
    turn();
    EXPECT_THROW(adapter->paint_if_requested(), std::runtime_error);
    EXPECT_EQ(adapter->frame_counters().frames_failed, 1u);
    EXPECT_TRUE(window().needs_redraw());
    clock.advance(Milliseconds(50));
    turn();
    EXPECT_TRUE(adapter->paint_if_requested());
    EXPECT_EQ(adapter->recording().commands()[1].fill, Brush(Color::from_rgb(0xeeeeee)));
    EXPECT_FALSE(window().needs_redraw());
}

TEST_F(WindowTest, SizeFollowsLayoutConstraintsWithTheScaleFactor)
{
    EXPECT_EQ(adapter->size(), (PhysicalSize { 300, 200 }));
    window().dispatch_scale_factor_change(2);
    scene->fixed_width.set(400);
    turn();
    EXPECT_EQ(adapter->size(), (PhysicalSize { 800, 400 }));
    EXPECT_EQ(window().logical_size(), (LogicalSize { 400, 200 }));
    EXPECT_FLOAT_EQ(adapter->properties().horizontal.max, 400);
}

TEST_F(WindowTest, ASizeSetFromOutsideAfterTheConstraintsChangedIsKept)
{
    // An application that writes what the constraints are bound to and then sizes the window itself
    // (with a margin of its own) keeps that size.
    scene->fixed_width.set(350);
    adapter->set_size({ 352, 202 });
    turn();
    EXPECT_EQ(adapter->size(), (PhysicalSize { 352, 202 }));

    // The next change of the bound value resizes the window again, even though it was sized from outside
    // earlier, and an unrelated property change leaves the size alone.
    scene->fixed_width.set(320);
    turn();
    EXPECT_EQ(adapter->size(), (PhysicalSize { 320, 200 }));
    adapter->set_size({ 322, 202 });
    scene->window.title.set("Renamed");
    turn();
    EXPECT_EQ(adapter->size(), (PhysicalSize { 322, 202 }));
}

TEST_F(WindowTest, WindowItemPropertiesReachTheAdapterWhenTheyChange)
{
    scene->window.title.set("First");
    turn();
    EXPECT_EQ(adapter->properties().title, "First");
    scene->window.title.set("Second");
    scene->window.always_on_top.set(true);
    turn();
    EXPECT_EQ(adapter->properties().title, "Second");
    EXPECT_TRUE(adapter->properties().always_on_top);
    EXPECT_TRUE(window().show());
    EXPECT_TRUE(adapter->visible());
}

TEST_F(WindowTest, ChangeTrackersRunWhileMinimised)
{
    window().set_minimized(true);
    EXPECT_TRUE(adapter->is_minimized());
    int notified = 0;
    ChangeTracker<float> tracker;
    tracker.init([&] { return scene->viewport.y.get(); }, [&](const float&) { ++notified; });
    scene->viewport.y.set(-5);
    turn();
    EXPECT_EQ(notified, 1);
}

// Nested items at fractional offsets, each level after a sibling subtree at other fractional offsets: the
// shape of a settings row (a 245.33333 wide switch, then the next item).
struct DeepScene : DeclaredComponent {
    WindowItem window;
    FillRectangle row, row_detour, row_detour_child, cell, cell_detour, leaf;

    static TreeDeclaration declaration()
    {
        return item<&DeepScene::window>({ item<&DeepScene::row>(
            { item<&DeepScene::row_detour>({ item<&DeepScene::row_detour_child>() }),
              item<&DeepScene::cell>({ item<&DeepScene::cell_detour>(), item<&DeepScene::leaf>() }) }) });
    }
};

TEST(WindowRenderTest, DeepItemAtFractionalOffsetsIsDrawnAtExactlyTheSumOfItsOffsets)
{
    headless::HeadlessBackend backend;
    ComponentRc rc = make_declared_component<DeepScene>();
    auto& scene = *static_cast<DeepScene*>(rc.record());
    set_geometry(scene.window, 0, 0, 600, 400);
    set_geometry(scene.row, 10, 10.1f, 400, 300);
    set_geometry(scene.row_detour, 245.33333f, 0.7f, 20, 20);
    set_geometry(scene.row_detour_child, 118.666664f, 1.0f / 3, 5, 5);
    set_geometry(scene.cell, 0.333333f, 34.2f, 300, 200);
    set_geometry(scene.cell_detour, 120.666665f, 17.1f, 0, 0);
    set_geometry(scene.leaf, 3.7f, 2.9f, 8, 6);
    scene.leaf.background.set(Color::from_rgb(0x123456));
    auto adapter = std::static_pointer_cast<headless::HeadlessWindowAdapter>(*scene.window_adapter_try_get());
    adapter->paint();

    // The offsets summed from the root down, in float.
    const float x = ((0.0f + 10) + 0.333333f) + 3.7f;
    const float y = ((0.0f + 10.1f) + 34.2f) + 2.9f;
    const LogicalRect expected { x, y, 8, 6 };
    std::vector<LogicalRect> leaf_drawings;
    for (const DrawCommand& c : adapter->recording().commands())
        if (c.fill == Brush(Color::from_rgb(0x123456)))
            leaf_drawings.push_back(c.rect);
    EXPECT_EQ(leaf_drawings, std::vector<LogicalRect> { expected });
    EXPECT_EQ(headless::TestDriver(adapter->window()).rect_of("leaf"), expected)
        << "the absolute geometry is the drawn one";
}

} // namespace
} // namespace toolkit
