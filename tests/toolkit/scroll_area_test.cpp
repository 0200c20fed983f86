// The scroll area under the user's hand: the wheel and a drag of the content move its viewport within the
// content, and only those report `flicked`; a program's write of the viewport position reports nothing.

#include <gtest/gtest.h>

#include <memory>

#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/core/window.h"
#include "toolkit/headless/headless_backend.h"

namespace toolkit {
namespace {

// An area of 100 x 100 at (50, 50) over a touch area that fills the window; its content is 100 x 400 with
// a button-like touch area in its first 20 pixels.
struct ScrollScene : DeclaredComponent {
    WindowItem window;
    TouchArea behind;
    ScrollArea scroll;
    Viewport viewport;
    TouchArea button;

    static TreeDeclaration declaration()
    {
        return item<ScrollScene>(
            "window", &ScrollScene::window,
            { item<ScrollScene>("behind", &ScrollScene::behind),
              item<ScrollScene>("scroll", &ScrollScene::scroll,
                                { item<ScrollScene>("viewport", &ScrollScene::viewport,
                                                    { item<ScrollScene>("button", &ScrollScene::button) }) }) });
    }

    LayoutInfo layout_info(Orientation) const override
    {
        LayoutInfo info;
        info.min = info.max = info.preferred = 200;
        return info;
    }

    ScrollScene()
    {
        auto place = [](ItemBase& item, float x, float y, float w, float h) {
            item.x.set(x);
            item.y.set(y);
            item.width.set(w);
            item.height.set(h);
        };
        place(behind, 0, 0, 200, 200);
        place(scroll, 50, 50, 100, 100);
        place(viewport, 0, 0, 100, 400);
        place(button, 0, 0, 100, 20);
    }
};

class ScrollAreaTest : public ::testing::Test {
protected:
    ScrollAreaTest()
    {
        rc = make_declared_component<ScrollScene>();
        scene = static_cast<ScrollScene*>(rc.record());
        adapter = std::static_pointer_cast<headless::HeadlessWindowAdapter>(*scene->window_adapter_try_get());
        scene->scroll.flicked.set_handler([this] { ++flicked; });
    }
    Window& window() { return adapter->window(); }
    float offset() const { return scene->viewport.y.get(); }
    void drag(LogicalPoint from, LogicalPoint to, PointerButton button = PointerButton::left)
    {
        window().dispatch_pointer_moved(from);
        window().dispatch_pointer_pressed(from, button);
        window().dispatch_pointer_moved(to);
    }

    headless::HeadlessBackend backend;
    ComponentRc rc;
    ScrollScene* scene = nullptr;
    std::shared_ptr<headless::HeadlessWindowAdapter> adapter;
    int flicked = 0;
};

TEST_F(ScrollAreaTest, DraggingTheContentMovesItWithThePointerWithinItsEnds)
{
    drag({ 100, 120 }, { 100, 90 });
    EXPECT_FLOAT_EQ(offset(), -30);
    EXPECT_EQ(flicked, 1);
    EXPECT_FALSE(scene->behind.pressed.get()) << "the area took the press";

    window().dispatch_pointer_moved({ 100, -500 }); // far outside the area: the drag holds on
    EXPECT_FLOAT_EQ(offset(), -300) << "content 400 in an area of 100";
    window().dispatch_pointer_moved({ 100, -600 });
    EXPECT_EQ(flicked, 2) << "no report when nothing moved";
    window().dispatch_pointer_moved({ 100, 125 });
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_EQ(flicked, 3);

    window().dispatch_pointer_released({ 100, 125 }, PointerButton::left);
    window().dispatch_pointer_moved({ 100, 60 });
    EXPECT_FLOAT_EQ(offset(), 0) << "the release ends the drag";
    EXPECT_EQ(flicked, 3);
}

TEST_F(ScrollAreaTest, OnlyALeftPressOnTheAreaItselfDragsTheContent)
{
    struct Case {
        const char* name;
        LogicalPoint from;
        PointerButton button;
        bool interactive;
    };
    const Case cases[] = {
        { "a press that an item of the content takes", { 100, 60 }, PointerButton::left, true },
        { "the right button", { 100, 120 }, PointerButton::right, true },
        { "the middle button", { 100, 120 }, PointerButton::middle, true },
        { "an area that is not interactive", { 100, 120 }, PointerButton::left, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->scroll.interactive.set(c.interactive);
        drag(c.from, { c.from.x, c.from.y - 30 }, c.button);
        EXPECT_FLOAT_EQ(offset(), 0);
        window().dispatch_pointer_released({ c.from.x, c.from.y - 30 }, c.button);
    }
    window().dispatch_pointer_wheel({ 100, 100 }, 0, -30);
    EXPECT_FLOAT_EQ(offset(), 0) << "nor does the wheel move an area that is not interactive";
    EXPECT_EQ(flicked, 0);
}

TEST_F(ScrollAreaTest, ProgramWritesOfTheViewportReportNothing)
{
    scene->viewport.y.set(-120);
    scene->viewport.x.set(0);
    EXPECT_EQ(flicked, 0);
    window().dispatch_pointer_wheel({ 100, 100 }, 0, -30);
    EXPECT_FLOAT_EQ(offset(), -150) << "the wheel goes on from the written position";
    EXPECT_EQ(flicked, 1);
}

TEST_F(ScrollAreaTest, PointerLeavingTheWindowEndsTheDrag)
{
    drag({ 100, 120 }, { 100, 100 });
    ASSERT_FLOAT_EQ(offset(), -20);
    window().dispatch_pointer_exited();
    window().dispatch_pointer_moved({ 100, 60 });
    EXPECT_FLOAT_EQ(offset(), -20);
    EXPECT_EQ(flicked, 1);
}

} // namespace
} // namespace toolkit
