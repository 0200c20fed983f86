// Handlers that re-enter the toolkit or destroy what it is walking: a turn inside a turn, a close request
// that releases its window, a focus-out that moves the focus, a hover exit that moves the pointer again
// or releases the window. None may touch freed memory (the native build runs them under ASan), and each
// leaves the window's state as the last act made it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/change_tracker.h"
#include "toolkit/core/context.h"
#include "toolkit/core/item_kind_defaults.h"
#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/core/window.h"
#include "toolkit/headless/headless_backend.h"

namespace toolkit {
namespace {

// An item kind of the test's own: takes pointer moves and reports when the pointer leaves it.
struct HoverProbe : ItemBase {
    std::function<void()> on_exit;
    int exits = 0;
    static const ItemKindOps kind_ops;
};

InputEventResult probe_input(ItemBase& item, const MouseEvent& event, const ItemContext&)
{
    auto& probe = static_cast<HoverProbe&>(item);
    if (event.kind == MouseEvent::Kind::exit) {
        ++probe.exits;
        if (probe.on_exit)
            probe.on_exit();
    }
    return event.kind == MouseEvent::Kind::moved ? InputEventResult::accepted : InputEventResult::ignored;
}

const ItemKindOps HoverProbe::kind_ops = [] {
    ItemKindOps ops = kind_defaults::base_ops(ItemKind::viewport, "hover probe");
    ops.input_event = probe_input;
    ops.takes_pointer = true;
    return ops;
}();

struct Panel : DeclaredComponent {
    WindowItem window;
    HoverProbe left, middle, right;
    FocusScope first, second, third;

    static TreeDeclaration declaration()
    {
        return item<Panel>("window", &Panel::window,
                           { item<Panel>("left", &Panel::left), item<Panel>("middle", &Panel::middle),
                             item<Panel>("right", &Panel::right), item<Panel>("first", &Panel::first),
                             item<Panel>("second", &Panel::second), item<Panel>("third", &Panel::third) });
    }

    Panel()
    {
        window.width.set(300);
        window.height.set(100);
        float x = 0;
        for (HoverProbe* probe : { &left, &middle, &right }) {
            probe->x.set(x);
            probe->width.set(100);
            probe->height.set(100);
            x += 100;
        }
    }
};

class ReentrantHandlersTest : public ::testing::Test {
protected:
    ReentrantHandlersTest()
    {
        rc = make_declared_component<Panel>();
        panel = static_cast<Panel*>(rc.record());
        auto created = panel->window_adapter_try_get();
        adapter = std::static_pointer_cast<headless::HeadlessWindowAdapter>(*created);
        window = &adapter->window();
    }
    // Hands the window over to the component alone, as an application holding only the component does.
    std::weak_ptr<headless::HeadlessWindowAdapter> only_the_component_holds_the_window()
    {
        std::weak_ptr<headless::HeadlessWindowAdapter> weak = adapter;
        adapter.reset();
        return weak;
    }
    std::uint32_t node(std::string_view name) const { return *panel->find(name); }

    headless::HeadlessBackend backend;
    ComponentRc rc;
    Panel* panel = nullptr;
    std::shared_ptr<headless::HeadlessWindowAdapter> adapter;
    Window* window = nullptr;
};

TEST_F(ReentrantHandlersTest, ATrackerThatRunsANestedTurnLeavesTheOuterPassSound)
{
    Property<int> p(0), q(0);
    std::vector<std::string> notified;
    // Registered in this order on p, so one pass holds them in this order.
    ChangeTracker<int> pumping;
    auto doomed = std::make_unique<ChangeTracker<int>>();
    ChangeTracker<int> destroyer;
    pumping.init([&] { return p.get(); },
                 [&](const int&) {
                     notified.push_back("pumping");
                     q.set(1);
                     backend.headless_loop().run_turn(); // a callback that pumps messages
                 });
    doomed->init([&] { return p.get(); }, [&](const int&) { notified.push_back("doomed"); });
    destroyer.init([&] { return q.get(); },
                   [&](const int&) {
                       notified.push_back("destroyer");
                       doomed.reset(); // still waiting in the outer pass
                   });
    p.set(1);
    backend.headless_loop().run_turn();
    EXPECT_EQ(notified, std::vector<std::string>({ "pumping", "destroyer" }));
}

TEST_F(ReentrantHandlersTest, ACloseRequestHandlerMayReleaseItsWindow)
{
    bool asked = false;
    window->close_requested.set_handler([&] {
        asked = true;
        rc = ComponentRc(); // the application lets go of the window
        return CloseRequestResponse::hide_window;
    });
    std::weak_ptr<headless::HeadlessWindowAdapter> weak = only_the_component_holds_the_window();
    headless::HeadlessWindowAdapter* closing = weak.lock().get(); // held by the component alone
    closing->request_close();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(weak.expired()) << "released once the request was answered";
}

TEST_F(ReentrantHandlersTest, AFocusOutHandlerThatMovesTheFocusHasTheLastWord)
{
    ASSERT_TRUE(window->set_focus_item(node("first"), FocusReason::programmatic));
    panel->first.focus_lost.set_handler(
        [&](FocusReason) { window->set_focus_item(node("third"), FocusReason::programmatic); });
    EXPECT_FALSE(window->set_focus_item(node("second"), FocusReason::pointer))
        << "the focus went where the handler sent it";
    EXPECT_EQ(window->focus_item(), node("third"));
    EXPECT_FALSE(panel->first.has_focus.get());
    EXPECT_FALSE(panel->second.has_focus.get()) << "never focused, so never left focused";
    EXPECT_TRUE(panel->third.has_focus.get());
}

TEST_F(ReentrantHandlersTest, AHoverExitHandlerThatMovesThePointerAgainLeavesOneHoveredItem)
{
    window->dispatch_pointer_moved({ 50, 50 }); // over left
    panel->left.on_exit = [&] { window->dispatch_pointer_moved({ 250, 50 }); };
    window->dispatch_pointer_moved({ 150, 50 }); // over middle; left's exit moves on to right
    EXPECT_EQ(panel->left.exits, 1);
    EXPECT_EQ(panel->middle.exits, 1) << "left by the nested move";
    EXPECT_EQ(panel->right.exits, 0);
    window->dispatch_pointer_exited();
    EXPECT_EQ(panel->right.exits, 1) << "right is what the pointer is over";
    EXPECT_EQ(panel->middle.exits, 1);
}

TEST_F(ReentrantHandlersTest, AHoverExitHandlerMayReleaseTheWindow)
{
    window->dispatch_pointer_moved({ 50, 50 });
    panel->left.on_exit = [&] { rc = ComponentRc(); };
    std::weak_ptr<headless::HeadlessWindowAdapter> weak = only_the_component_holds_the_window();
    window->dispatch_pointer_moved({ 150, 50 });
    EXPECT_TRUE(weak.expired());
}

} // namespace
} // namespace toolkit
