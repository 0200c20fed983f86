/*
 * Checks the tables built from a nested declaration and the operations that work on them, then the
 * lifetime of the component that owns the items. A declaration is flattened into numbered nodes,
 * and the operations take a component reference and a node number to find an item inside that
 * component's record. Later tests cover strong and weak handles and the window adapter, which is
 * made on request through the current backend.
 */
#include "toolkit/core/tree_declaration.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "toolkit/core/items.h"
#include "toolkit/headless/headless_backend.h"

namespace toolkit {
namespace {

// Nodes are numbered window 0, panel 1, wrapper 2, input 3, logo 4, title 5, button 6,
// button_touch 7 and button_label 8. The tests below use these numbers directly, so adding or
// moving an item in the declaration means updating them.
struct Demo : DeclaredComponent {
    WindowItem window;
    FillRectangle panel;
    Text title;
    Clip wrapper;
    BorderRectangle button;
    TouchArea button_touch;
    Text button_label;
    TextInput input;
    Image logo;
    // Shared by all tests in the program, so a test that checks it must first set it to 0.
    static inline int destroyed = 0;
    ~Demo() override { ++destroyed; }

    static TreeDeclaration declaration()
    {
        return item<Demo>("window", &Demo::window,
                          {
                              item<Demo>("panel", &Demo::panel, { item<Demo>("title", &Demo::title).exposed() }),
                              item<Demo>("wrapper", &Demo::wrapper,
                                         { item<Demo>("button", &Demo::button,
                                                      { item<Demo>("button_touch", &Demo::button_touch),
                                                        item<Demo>("button_label", &Demo::button_label).exposed() }) }),
                              item<Demo>("input", &Demo::input).exposed(),
                              item<Demo>("logo", &Demo::logo).exposed(),
                          });
    }
};

// The cast is unchecked: pass only components made from Demo.
Demo& record_of(const ComponentRc& rc) { return *static_cast<Demo*>(rc.record()); }

// Siblings get consecutive numbers, so a node needs only first_child and child_count to describe
// its children. The button, for example, has first_child 7 and child_count 2, which means nodes 7
// and 8.
TEST(ItemTree, NumbersAllChildrenOfANodeBeforeDescending)
{
    ComponentRc rc = make_declared_component<Demo>();
    const ItemTreeTables& t = record_of(rc).tree_tables();
    std::vector<std::string> expected { "window", "panel",  "wrapper",      "input",       "logo",
                                        "title",  "button", "button_touch", "button_label" };
    EXPECT_EQ(t.names, expected);
    struct Row {
        std::uint32_t node, parent, first_child, child_count;
    };
    const Row rows[] = { { 0, 0, 1, 4 }, { 1, 0, 5, 1 }, { 2, 0, 6, 1 }, { 6, 2, 7, 2 }, { 7, 6, 9, 0 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.node);
        EXPECT_EQ(t.nodes[r.node].parent, r.parent);
        EXPECT_EQ(t.nodes[r.node].child_count, r.child_count);
        // A leaf has no children to locate, so its first_child is not compared; the 9 in the last
        // row is never checked.
        if (r.child_count) {
            EXPECT_EQ(t.nodes[r.node].first_child, r.first_child);
        }
    }
    // This tree has only plain items and no dynamic nodes, so node numbers and item array
    // positions coincide.
    for (std::uint32_t i = 0; i < t.nodes.size(); ++i) {
        EXPECT_EQ(t.nodes[i].item_array_index, i);
        EXPECT_EQ(t.nodes[i].kind, NodeKind::item);
    }
    EXPECT_EQ(t.nodes[5].accessible, 1);
    EXPECT_EQ(t.nodes[1].accessible, 0);
}

TEST(ItemTree, ItemArrayLocatesItemsInsideTheRecordAndIsShared)
{
    ComponentRc a = make_declared_component<Demo>();
    ComponentRc b = make_declared_component<Demo>();
    // The tables are compared by address: they exist once per component type, not once per
    // instance. Only the record differs, which is why node 7 looked up through b must give b's own
    // touch area.
    EXPECT_EQ(&record_of(a).tree_tables(), &record_of(b).tree_tables());
    ComponentRef ref = b.ref();
    ItemRef touch = ref.ops->item_ref(ref, 7);
    EXPECT_EQ(touch.item, &record_of(b).button_touch);
    EXPECT_EQ(touch.ops, &TouchArea::kind_ops);
    EXPECT_EQ(item_cast<Text>(ref.ops->item_ref(ref, 5)), &record_of(b).title);
    // item_cast compares the item's kind and gives null on a mismatch; node 5 is a Text, not a
    // FillRectangle.
    EXPECT_EQ(item_cast<FillRectangle>(ref.ops->item_ref(ref, 5)), nullptr);
}

TEST(ItemTree, VisitChildrenForwardsBackwardsAndStops)
{
    ComponentRc rc = make_declared_component<Demo>();
    ComponentRef ref = rc.ref();
    struct Collect : ItemVisitor {
        std::vector<std::uint32_t> seen;
        // Beyond the last node, 8, so by default the visitor never stops.
        std::uint32_t stop_at = 99;
        VisitControl visit_item(ComponentRef, std::uint32_t index, ItemRef) override
        {
            seen.push_back(index);
            return index == stop_at ? VisitControl::stop : VisitControl::go_on;
        }
    };
    Collect forward;
    // A default result means that the walk reached its end without being stopped.
    EXPECT_EQ(ref.ops->visit_children(ref, 0, TraversalOrder::forward, forward), VisitResult {});
    EXPECT_EQ(forward.seen, std::vector<std::uint32_t>({ 1, 2, 3, 4 }));
    Collect backward;
    backward.stop_at = 3;
    // The result names the node that stopped the walk. Going backwards from 4, the visitor stops
    // at 3, so nodes 2 and 1 are never seen.
    EXPECT_EQ(ref.ops->visit_children(ref, 0, TraversalOrder::backward, backward), (VisitResult { true, 3 }));
    EXPECT_EQ(backward.seen, std::vector<std::uint32_t>({ 4, 3 }));
}

TEST(ItemTree, FixedSlotsAnswerForATopLevelTree)
{
    ComponentRc rc = make_declared_component<Demo>();
    ComponentRef ref = rc.ref();
    ComponentWeak parent;
    // An arbitrary marker: a top-level tree has no parent node, so the call must leave the output
    // as it was.
    std::uint32_t parent_index = 1234;
    ref.ops->parent_node(ref, &parent, &parent_index);
    EXPECT_EQ(parent_index, 1234u);
    EXPECT_FALSE(ref.ops->embed(ref, parent, 0));
    // The largest size_t value is the answer for a tree that is not a subtree of a repeated or
    // conditional element.
    EXPECT_EQ(ref.ops->subtree_index(ref), std::numeric_limits<std::size_t>::max());
    // No element information; the declared names answer through the record.
    ElementInfo info { "untouched", "untouched" };
    EXPECT_FALSE(ref.ops->element_infos(ref, 8, &info));
    EXPECT_EQ(info.name, "untouched");
    EXPECT_EQ(ref.record->find("button_label"), std::optional<std::uint32_t>(8));
    EXPECT_EQ(ref.ops->item_tree(ref).size(), 9u);
    record_of(rc).title.x.set(3);
    record_of(rc).title.width.set(40);
    // Geometry is read from the item's current properties; y and height were not set and stay 0.
    EXPECT_EQ(ref.ops->item_geometry(ref, 5), (LogicalRect { 3, 0, 40, 0 }));
}

#if !defined(_WIN32) // death tests re-run the program, which is slow and noisy under Wine
TEST(ItemTree, DynamicIndexIsFatal)
{
    ComponentRc rc = make_declared_component<Demo>();
    ComponentRef ref = rc.ref();
    // All nodes here are items, so there is no dynamic index that could be valid. In the next
    // check, 9 is the first number past the last node.
    EXPECT_DEATH(ref.ops->subtree_range(ref, 7), "invalid dyn_index 7");
    EXPECT_DEATH(ref.ops->item_ref(ref, 9), "out of range");
}
#endif

TEST(ItemTree, AccessibilityThroughTheOperations)
{
    ComponentRc rc = make_declared_component<Demo>();
    ComponentRef ref = rc.ref();
    Demo& d = record_of(rc);
    d.title.text.set("Hello");
    d.input.text.set("typed");
    std::string out = "untouched";
    EXPECT_EQ(ref.ops->accessible_role(ref, 5), AccessibleRole::text);
    EXPECT_TRUE(ref.ops->accessible_string_property(ref, 5, AccessibleStringProperty::label, &out));
    EXPECT_EQ(out, "Hello");
    out = "untouched";
    // When a property does not apply, the call returns false and leaves the output string alone,
    // so callers must test the result before using the string.
    EXPECT_FALSE(ref.ops->accessible_string_property(ref, 5, AccessibleStringProperty::value, &out));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(ref.ops->accessible_role(ref, 1), AccessibleRole::none) << "not exposed";
    EXPECT_EQ(ref.ops->accessible_role(ref, 3), AccessibleRole::text_input);
    struct Case {
        AccessibleStringProperty kind;
        std::optional<std::string> expected;
    };
    for (const Case& c :
         { Case { AccessibleStringProperty::value, "typed" }, Case { AccessibleStringProperty::enabled, "true" },
           Case { AccessibleStringProperty::read_only, "false" },
           Case { AccessibleStringProperty::label, std::nullopt } }) {
        std::string text;
        bool found = ref.ops->accessible_string_property(ref, 3, c.kind, &text);
        EXPECT_EQ(found, c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(text, *c.expected);
        }
    }
    // A password field must not give its content to accessibility clients, so the value that was
    // available above is now refused.
    d.input.input_type.set(InputType::password);
    EXPECT_FALSE(ref.ops->accessible_string_property(ref, 3, AccessibleStringProperty::value, &out));
    EXPECT_EQ(ref.ops->accessible_role(ref, 4), AccessibleRole::image);
    EXPECT_TRUE(ref.ops->supported_accessibility_actions(ref, 3).empty());
    // Unlike item_ref, which ends the program on a bad number, the role query answers none for a
    // node that does not exist.
    EXPECT_EQ(ref.ops->accessible_role(ref, 500), AccessibleRole::none);
}

TEST(Component, LastStrongReferenceDropsAndFreesOnce)
{
    Demo::destroyed = 0;
    ComponentWeak weak;
    {
        ComponentRc rc = make_declared_component<Demo>();
        ComponentRc copy = rc;
        EXPECT_EQ(rc.strong_count(), 2u);
        weak = ComponentWeak(rc);
        // The upgraded handle is a temporary that ends with this statement, so it does not keep
        // the component alive past the block.
        EXPECT_TRUE(weak.upgrade());
    }
    EXPECT_EQ(Demo::destroyed, 1);
    EXPECT_FALSE(weak.upgrade());
}

TEST(Component, WeakHandleUpgradesOnlyOnTheCreatingThread)
{
    ComponentRc rc = make_declared_component<Demo>();
    ComponentWeak weak(rc);
    // Starts as true so that the test fails if the thread never writes it. The join below orders
    // the write before the read, so a plain bool is enough.
    bool upgraded_elsewhere = true;
    std::thread other([&, copy = weak] { upgraded_elsewhere = copy.upgrade().has_value(); });
    other.join();
    EXPECT_FALSE(upgraded_elsewhere);
    EXPECT_TRUE(weak.upgrade());
}

TEST(Component, WindowAdapterSlotCreatesOnlyWhenAsked)
{
    headless::HeadlessBackend backend;
    ComponentRc rc = make_declared_component<Demo>();
    ComponentRef ref = rc.ref();
    std::shared_ptr<WindowAdapter> out;
    // With false the call only looks up an existing adapter: it leaves the output null and the
    // backend creates no window.
    ref.ops->window_adapter(ref, false, &out);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(backend.adapters().empty());
    ref.ops->window_adapter(ref, true, &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->window().component(), rc) << "attached on creation";
    std::shared_ptr<WindowAdapter> again;
    ref.ops->window_adapter(ref, true, &again);
    EXPECT_EQ(again, out);
}

TEST(Component, FailedAdapterCreationLeavesTheCellEmpty)
{
    headless::HeadlessBackend backend;
    backend.fail_window_creation("no display");
    ComponentRc rc = make_declared_component<Demo>();
    auto first = record_of(rc).window_adapter_try_get();
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().message, "no display");
    // A failure is not remembered: once the backend can create windows again, the same component
    // gets its adapter on the next request.
    backend.fail_window_creation(std::nullopt);
    EXPECT_TRUE(record_of(rc).window_adapter_try_get());
}

TEST(Component, NoBackendIsAPlatformError)
{
    // Building a component needs no backend; only the request for a window adapter does, and it
    // reports an error instead of ending the program.
    ComponentRc rc = make_declared_component<Demo>();
    auto adapter = record_of(rc).window_adapter_try_get();
    ASSERT_FALSE(adapter);
    EXPECT_EQ(adapter.error().message, "no toolkit backend");
}

} // namespace
} // namespace toolkit
