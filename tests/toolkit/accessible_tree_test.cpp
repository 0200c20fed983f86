/*
 * Checks that nodes inside a closed drawer disappear from children lists, navigation, hit tests
 * and focus, and return when it opens. The fixture builds one Drawer on a headless backend; tests
 * flip its `open` property and query again at once, with no event or redraw step between. Two
 * recursive walks, one over children lists and one over navigation steps, must agree on the order.
 */
#include "toolkit/core/accessible_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tests/toolkit/drawer_component.h"
#include "toolkit/core/window.h"
#include "toolkit/headless/headless_backend.h"

namespace toolkit {
namespace {

using test::Drawer;
using Nodes = std::vector<std::uint32_t>;

class AccessibleTreeTest : public ::testing::Test {
protected:
    AccessibleTreeTest()
    {
        rc = make_declared_component<Drawer>();
        // This pointer does not own the component: `rc` does, and must stay set for as long as
        // `drawer` is used.
        drawer = static_cast<Drawer*>(rc.record());
        adapter = std::static_pointer_cast<headless::HeadlessWindowAdapter>(*drawer->window_adapter_try_get());
    }
    ComponentRef tree() const { return rc.ref(); }
    Window& window() { return adapter->window(); }

    // Depth first from the root's children by the children lists.
    Nodes walk_children(std::uint32_t index = 0) const
    {
        // Each node is listed before its descendants, and the starting node itself is left out, so
        // a walk from the root never lists 0.
        Nodes out;
        for (std::uint32_t child : accessible_children(tree(), index)) {
            out.push_back(child);
            for (std::uint32_t below : walk_children(child))
                out.push_back(below);
        }
        return out;
    }
    // Depth first by navigation steps, forward (first child, next sibling) or backward (last child, previous
    // sibling); each step down is checked against the way back up.
    Nodes walk_navigation(AccessibleDirection down, AccessibleDirection along, std::uint32_t index = 0) const
    {
        Nodes out;
        // The walk skips nothing itself, so the navigation must step over hidden nodes: with the
        // drawer closed, the heading's next sibling has to be the footer.
        for (auto child = accessible_neighbour(tree(), index, down); child;
             child = accessible_neighbour(tree(), *child, along)) {
            EXPECT_EQ(accessible_neighbour(tree(), *child, AccessibleDirection::parent), index);
            // A node is added before its subtree in both directions, so going backward reverses
            // siblings only: the drawer still precedes its panel, while the field comes before the
            // caption.
            out.push_back(*child);
            for (std::uint32_t below : walk_navigation(down, along, *child))
                out.push_back(below);
        }
        return out;
    }

    // Declared first so that it exists before the constructor makes the component, and is
    // destroyed after the component and adapter.
    headless::HeadlessBackend backend;
    ComponentRc rc;
    Drawer* drawer = nullptr;
    std::shared_ptr<headless::HeadlessWindowAdapter> adapter;
};

TEST_F(AccessibleTreeTest, AClosedDrawerIsInNoChildrenListAndNoNavigationAndComesBackWhenOpened)
{
    struct Case {
        bool open;
        Nodes forward;
    };
    // The third row closes the drawer again after it was open, which would expose children or
    // links kept from the open state.
    const Case cases[] = {
        { false, { Drawer::heading_node, Drawer::footer_node } },
        { true,
          { Drawer::heading_node, Drawer::drawer_node, Drawer::panel_node, Drawer::caption_node, Drawer::field_node,
            Drawer::footer_node } },
        { false, { Drawer::heading_node, Drawer::footer_node } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open ? "open" : "closed");
        drawer->open.set(c.open);
        EXPECT_EQ(walk_children(), c.forward);
        EXPECT_EQ(walk_navigation(AccessibleDirection::first_child, AccessibleDirection::next_sibling), c.forward);
        // Backward, each level's children come last to first.
        const Nodes backward = c.open ? Nodes { Drawer::footer_node, Drawer::drawer_node,  Drawer::panel_node,
                                                Drawer::field_node,  Drawer::caption_node, Drawer::heading_node }
                                      : Nodes { Drawer::footer_node, Drawer::heading_node };
        EXPECT_EQ(walk_navigation(AccessibleDirection::last_child, AccessibleDirection::previous_sibling), backward);
        EXPECT_EQ(accessible_neighbour(tree(), 0, AccessibleDirection::parent), std::nullopt);
    }
}

TEST_F(AccessibleTreeTest, EveryNodeUnderAClosedDrawerIsHiddenAndLeadsNowhere)
{
    // Nothing has set `open` yet, so this relies on the drawer starting closed.
    for (std::uint32_t node : { Drawer::drawer_node, Drawer::panel_node, Drawer::caption_node, Drawer::field_node }) {
        SCOPED_TRACE(node);
        EXPECT_TRUE(is_node_hidden(tree(), node));
        EXPECT_TRUE(window().is_hidden(node));
        EXPECT_TRUE(accessible_children(tree(), node).empty());
        // Links between two hidden nodes must be cut too: from the field, neither its parent panel
        // nor its sibling caption may be reached.
        for (AccessibleDirection direction :
             { AccessibleDirection::parent, AccessibleDirection::first_child, AccessibleDirection::last_child,
               AccessibleDirection::next_sibling, AccessibleDirection::previous_sibling })
            EXPECT_EQ(accessible_neighbour(tree(), node, direction), std::nullopt) << int(direction);
    }
    EXPECT_FALSE(is_node_hidden(tree(), Drawer::heading_node));
    // An index with no node behind it counts as hidden instead of being an error.
    EXPECT_TRUE(is_node_hidden(tree(), 100)) << "past the table";
    drawer->open.set(true);
    EXPECT_FALSE(is_node_hidden(tree(), Drawer::field_node));
}

TEST_F(AccessibleTreeTest, HitTestsPassThroughAClosedDrawer)
{
    // The points share x 100 and differ in height: 10 is the heading, 40 the caption, 70 the
    // field, and 55, used below, falls on the panel between the last two.
    const LogicalPoint on_field { 100, 70 }, on_caption { 100, 40 }, on_heading { 100, 10 };
    EXPECT_EQ(accessible_item_at(window(), on_field), std::nullopt) << "the window itself";
    EXPECT_EQ(accessible_item_at(window(), on_caption), std::nullopt);
    EXPECT_EQ(accessible_item_at(window(), on_heading), Drawer::heading_node);
    drawer->open.set(true);
    EXPECT_EQ(accessible_item_at(window(), on_field), Drawer::field_node);
    EXPECT_EQ(accessible_item_at(window(), on_caption), Drawer::caption_node);
    // An open panel gives the same empty answer as the bare window, because only items with a role
    // are reported.
    EXPECT_EQ(accessible_item_at(window(), { 100, 55 }), std::nullopt) << "the panel has no role";
}

TEST_F(AccessibleTreeTest, AFocusedFieldIsNotReportedWhileItsDrawerIsClosed)
{
    EXPECT_EQ(accessible_focus(window()), std::nullopt) << "nothing focused";
    drawer->open.set(true);
    // Focus is set while the field is visible, and only once. The last check gets the field back
    // without setting it again, so closing the drawer must filter the report and leave the
    // window's own focus item in place.
    ASSERT_TRUE(window().set_focus_item(Drawer::field_node, FocusReason::programmatic));
    EXPECT_EQ(accessible_focus(window()), Drawer::field_node);
    drawer->open.set(false);
    EXPECT_EQ(accessible_focus(window()), std::nullopt);
    drawer->open.set(true);
    EXPECT_EQ(accessible_focus(window()), Drawer::field_node);
}

} // namespace
} // namespace toolkit
