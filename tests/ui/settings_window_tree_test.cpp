// The settings window's item tree as the toolkit sees it: the node numbering at fixed points,
// the kinds of its items, where each widget instance sits, the children walks, the item array and the
// eighteen tree operations.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/items.h"
#include "toolkit/headless/headless_backend.h"
#include "ui/settings/settings_window_inner.h"
#include "ui/window_globals.h"

namespace vexilo {
namespace {

using toolkit::ItemKind;

// Fixture shared by the tests in this suite. GoogleTest builds a new one for each test, so each
// starts with its own backend, one freshly made settings window and no window adapter. That is why
// a test can expect the adapter list to be empty without clearing it first.
class SettingsTreeTest : public ::testing::Test {
protected:
    // The cast is unchecked. It holds because the component comes from settings_window_inner_new,
    // so its record is a SettingsWindowInner.
    SettingsWindowInner& window() const { return *static_cast<SettingsWindowInner*>(component.record()); }
    const toolkit::ItemTreeTables& tables() const { return window().tree_tables(); }
    // Turns an item name into its node index. An unknown name records a failure that shows the
    // name and then gives 0, the window's own node, so the calling test carries on with the wrong
    // item instead of stopping. An ASSERT can't be used here because it needs a function returning
    // void.
    std::uint32_t node(std::string_view name) const
    {
        std::optional<std::uint32_t> found = window().find(name);
        EXPECT_TRUE(found) << name;
        return found.value_or(0);
    }
    // Both ends are included, hence the + 1 on the end iterator: names(1, 14) gives fourteen
    // names. Both indices must lie inside the name table, as nothing checks them here.
    std::vector<std::string> names(std::uint32_t first, std::uint32_t last) const
    {
        return { tables().names.begin() + first, tables().names.begin() + last + 1 };
    }

    // Members are built in this order and destroyed in reverse. The backend therefore exists
    // before the window is made and outlives it, and ref is taken only once component holds a
    // window.
    toolkit::headless::HeadlessBackend backend;
    toolkit::ComponentRc component = settings_window_inner_new();
    toolkit::ComponentRef ref = component.ref();
};

TEST_F(SettingsTreeTest, WindowChildrenAreTheChromeAndTheElevenPageBlocks)
{
    // Stops the test on a different size, since the fixed indices below, up to 541, only mean
    // something in a tree of 542 nodes.
    ASSERT_EQ(tables().nodes.size(), 542u);
    EXPECT_EQ(tables().names[0], "settings_root_window");
    EXPECT_EQ(names(1, 14),
              (std::vector<std::string> {
                  "title_bar",
                  "window_panel",
                  "window_focus_scope",
                  "brand_heading_visibility",
                  "status_line_visibility",
                  "test_input_visibility",
                  "header_separator_visibility",
                  "section_divider_left_visibility",
                  "section_divider_right_visibility",
                  "general_section_visibility",
                  "translate_section_visibility",
                  "appearance_section_visibility",
                  "how_to_use_page_visibility",
                  "quit_area",
              }));
    // The children of one node are numbered as a block before anything deeper. The window's
    // children take 1 to 14, so the children of node 1, the title bar, start at 15, and the inner
    // items of its widgets follow from 24.
    EXPECT_EQ(names(15, 23),
              (std::vector<std::string> {
                  "title_bar_drag_area",
                  "title_bar_logo",
                  "title_bar_brand_text",
                  "title_bar_separator_1",
                  "settings_nav_item",
                  "title_bar_separator_2",
                  "how_to_use_nav_item",
                  "minimise_button",
                  "close_button",
              }));
    // The highest index belongs to the quit button's label, because the numbering goes down into
    // each child in turn and quit_area is the window's last child.
    EXPECT_EQ(tables().names[541], "quit_button.label_text");
}

TEST_F(SettingsTreeTest, SubtreesOfTheWindowsChildrenHaveTheirSizes)
{
    const auto& nodes = tables().nodes;
    // Subtree sizes by counting each node into all of its ancestors.
    std::vector<int> size(nodes.size(), 1);
    // Each node except the root climbs its parent links and adds one to each ancestor. Node 19,
    // for example, has parent 1, so it adds one to size[1] and one to size[0]. Each size starts at
    // 1 to count the node itself.
    for (std::uint32_t i = std::uint32_t(nodes.size()) - 1; i > 0; --i)
        for (std::uint32_t at = nodes[i].parent;; at = nodes[at].parent) {
            // The root is counted before the test for 0 leaves the loop. The climb has to end
            // there, because the root has no parent to follow.
            ++size[at];
            if (at == 0)
                break;
        }
    // Listed in node order, so child 1 is at position 0. The title bar's 20 are itself, its nine
    // children 15 to 23 and ten nodes inside its widgets. The fourteen sizes add up to 541, and
    // the window itself makes 542.
    const int expected[] = { 20, 1, 1, 2, 2, 6, 2, 2, 2, 179, 102, 188, 29, 5 };
    for (std::uint32_t child = 1; child <= 14; ++child)
        EXPECT_EQ(size[child], expected[child - 1]) << tables().names[child];
    EXPECT_EQ(size[0], 542);
}

TEST_F(SettingsTreeTest, EveryItemKindHasItsExpectedCountInTheTreeAndInWidgets)
{
    // Tallies for one item kind. in_widgets is the part of all that belongs to a widget instance,
    // and the rest are the window's own items.
    struct Count {
        int all = 0, in_widgets = 0;
        // Comparing the two maps below compares their values too, which needs this operator.
        bool operator==(const Count&) const = default;
    };
    std::map<ItemKind, Count> counted;
    for (std::uint32_t i = 0; i < tables().items.size(); ++i) {
        // A kind met for the first time gets a zeroed entry. A kind that nobody expected therefore
        // shows up as an extra key and fails the comparison of the maps, rather than being passed
        // over.
        Count& c = counted[tables().items[i].ops->kind];
        ++c.all;
        // The owner table runs parallel to the item array, so one index serves both. A widget's
        // root item counts as inside the widget, not as the window's own.
        if (tables().owners[i].widget != toolkit::no_widget)
            ++c.in_widgets;
    }
    // The first numbers add up to 542, one item for each node, and the second to 422, which leaves
    // 120 items owned directly by the window. Adding or removing an item changes its kind's entry
    // here as well as the node numbers in the other tests.
    const std::map<ItemKind, Count> expected {
        { ItemKind::window, { 1, 0 } },
        { ItemKind::text, { 121, 75 } },
        { ItemKind::wrapping_text, { 4, 4 } },
        { ItemKind::rectangle, { 47, 28 } },
        { ItemKind::border_rectangle, { 168, 162 } },
        { ItemKind::corner_rectangle, { 6, 4 } },
        { ItemKind::clip, { 40, 6 } },
        { ItemKind::touch_area, { 75, 71 } },
        { ItemKind::focus_scope, { 70, 69 } },
        { ItemKind::text_input, { 3, 3 } },
        { ItemKind::scroll_area, { 3, 0 } },
        { ItemKind::viewport, { 3, 0 } },
        { ItemKind::image, { 1, 0 } },
    };
    EXPECT_EQ(counted, expected);
}

TEST_F(SettingsTreeTest, TextsTheLogoAndTheWidgetsReportingItemsAreExposed)
{
    int exposed = 0;
    // The flag adds 1 when set and 0 otherwise, so the sum is the number of exposed nodes.
    for (const toolkit::UiTreeNode& n : tables().nodes)
        exposed += n.accessible;
    EXPECT_EQ(exposed, 129);
    EXPECT_TRUE(tables().nodes[node("title_bar_logo")].accessible);
    EXPECT_TRUE(tables().nodes[node("guide_intro")].accessible);
    EXPECT_FALSE(tables().nodes[node("general_section_frame")].accessible);
}

// One row of the table below, holding node numbers written out by hand so that a shift in the
// numbering is noticed.
struct Placed {
    const char* name;
    // The root is numbered among its siblings and the inner items come after that whole block, so
    // root and first_inner are usually not neighbours. settings_nav_item is 19 among siblings 15
    // to 23, and its inner items start at 24. They take two nodes, so those of how_to_use_nav_item
    // start at 26.
    std::uint32_t root, first_inner, parent;
};

// Every widget instance: the node of its root item, of its first inner item, and of the item holding it.
constexpr Placed instances[] = {
    { "settings_nav_item", 19, 24, 1 },
    { "how_to_use_nav_item", 21, 26, 1 },
    { "minimise_button", 22, 28, 1 },
    { "close_button", 23, 31, 1 },
    { "test_input", 36, 37, 6 },
    { "enable_overlay_toggle", 57, 89, 55 },
    { "lock_horizontal_anchor_toggle", 58, 95, 55 },
    { "max_lines_minus_button", 60, 101, 55 },
    { "max_lines_plus_button", 62, 104, 55 },
    { "unlimited_lines_toggle", 63, 107, 55 },
    { "show_dot_until_typing_toggle", 65, 113, 55 },
    { "typing_always_dot_toggle", 66, 119, 55 },
    { "select_to_translate_toggle", 68, 125, 55 },
    { "selecting_always_dot_toggle", 69, 131, 55 },
    { "selecting_follow_mouse_toggle", 70, 137, 55 },
    { "auto_hide_selected_text_toggle", 71, 143, 55 },
    { "click_to_translate_toggle", 73, 149, 55 },
    { "clicking_always_dot_toggle", 74, 155, 55 },
    { "clicking_follow_mouse_toggle", 75, 161, 55 },
    { "auto_hide_clicked_text_toggle", 76, 167, 55 },
    { "hover_to_translate_toggle", 78, 173, 55 },
    { "trigger_delay_slider", 81, 179, 55 },
    { "hovering_always_dot_toggle", 82, 184, 55 },
    { "hovering_follow_mouse_toggle", 83, 190, 55 },
    { "auto_hide_hovered_text_toggle", 84, 196, 55 },
    { "anchor_at_last_click_only_toggle", 86, 202, 55 },
    { "show_debug_overlay_toggle", 87, 208, 55 },
    { "general_reset_button", 88, 214, 55 },
    { "google_engine_button", 226, 233, 223 },
    { "ai_engine_button", 227, 236, 223 },
    { "previous_language_button", 229, 239, 223 },
    { "next_language_button", 231, 242, 223 },
    { "vietnamese_language_option", 254, 265, 252 },
    { "english_language_option", 255, 269, 252 },
    { "japanese_language_option", 256, 273, 252 },
    { "korean_language_option", 257, 277, 252 },
    { "chinese_simplified_language_option", 258, 281, 252 },
    { "french_language_option", 259, 285, 252 },
    { "german_language_option", 260, 289, 252 },
    { "spanish_language_option", 261, 293, 252 },
    { "advanced_button", 297, 298, 262 },
    { "ai_base_url_field", 304, 307, 301 },
    { "ai_api_key_field", 306, 311, 301 },
    { "translate_reset_button", 264, 315, 252 },
    { "default_light_theme_card", 338, 384, 334 },
    { "default_dark_theme_card", 339, 388, 334 },
    { "glass_light_theme_card", 341, 392, 334 },
    { "cream_light_theme_card", 342, 396, 334 },
    { "rose_light_theme_card", 343, 400, 334 },
    { "pink_light_theme_card", 344, 404, 334 },
    { "mint_theme_card", 345, 408, 334 },
    { "cream_theme_card", 346, 412, 334 },
    { "dracula_theme_card", 347, 416, 334 },
    { "nord_theme_card", 348, 420, 334 },
    { "solarized_theme_card", 349, 424, 334 },
    { "midnight_theme_card", 350, 428, 334 },
    { "glass_theme_card", 351, 432, 334 },
    { "pink_theme_card", 352, 436, 334 },
    { "ocean_theme_card", 353, 440, 334 },
    { "graphite_theme_card", 354, 444, 334 },
    { "panel_width_slider", 357, 448, 334 },
    { "overlay_stroke_toggle", 359, 453, 334 },
    { "auto_panel_height_toggle", 361, 459, 334 },
    { "panel_height_slider", 364, 465, 334 },
    { "status_bar_thickness_slider", 367, 470, 334 },
    { "translated_font_size_slider", 370, 475, 334 },
    { "panel_opacity_slider", 373, 480, 334 },
    { "panel_round_slider", 376, 485, 334 },
    { "default_font_button", 379, 490, 334 },
    { "segoe_font_button", 380, 493, 334 },
    { "mono_font_button", 381, 496, 334 },
    { "serif_font_button", 382, 499, 334 },
    { "appearance_reset_button", 383, 502, 334 },
    { "quick_start_step_card", 514, 518, 510 },
    { "shift_controls_step_card", 515, 523, 510 },
    { "suggestions_step_card", 516, 528, 510 },
    { "common_issues_step_card", 517, 533, 510 },
    { "quit_button", 538, 539, 14 },
};

TEST_F(SettingsTreeTest, EveryWidgetInstanceSitsAtItsRootAndFirstInnerNode)
{
    // Comparing the counts catches a widget added to the window but not to the table, which the
    // loop over the table alone would not notice.
    ASSERT_EQ(tables().widgets.size(), std::size(instances));
    for (const Placed& expected : instances) {
        const std::uint32_t root = node(expected.name);
        const toolkit::NodeOwner& owner = tables().owners[root];
        // Has to stop the test, because owner.widget is used as an index on the next line and
        // no_widget is not a place in the widget list.
        ASSERT_NE(owner.widget, toolkit::no_widget) << expected.name;
        const toolkit::WidgetPlace place = tables().widgets[owner.widget].place;
        // The root is checked against the widget's own record, while the parent below is read from
        // the node found by name. The two tables have to agree for a row to pass.
        EXPECT_EQ(place.root, expected.root) << expected.name;
        EXPECT_EQ(place.first_inner, expected.first_inner) << expected.name;
        EXPECT_EQ(tables().nodes[root].parent, expected.parent) << expected.name;
    }
}

TEST_F(SettingsTreeTest, ChildrenAreTheConsecutiveNodesFromTheFirstChildAndNameTheirParent)
{
    const auto& nodes = tables().nodes;
    // Counts in how many child ranges each node appears.
    std::vector<int> listed(nodes.size(), 0);
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        // Nodes and items share one numbering, which is what lets the other tests use a node index
        // to read the item and owner tables.
        EXPECT_EQ(nodes[i].item_array_index, i);
        // A leaf has a child_count of 0, so the loop body is skipped and its first_child is not
        // looked at.
        for (std::uint32_t c = nodes[i].first_child; c < nodes[i].first_child + nodes[i].child_count; ++c) {
            // Stops before a range running past the end is used to index nodes and listed.
            ASSERT_LT(c, nodes.size());
            EXPECT_EQ(nodes[c].parent, i) << c;
            ++listed[c];
        }
    }
    // The root is nobody's child, and each other node is in exactly one range. Together with the
    // parent check above, this means the ranges split nodes 1 to 541 without gaps or overlaps.
    EXPECT_EQ(listed[0], 0);
    for (std::uint32_t i = 1; i < nodes.size(); ++i)
        EXPECT_EQ(listed[i], 1) << i;
}

// Notes the order in which a children walk reaches the nodes, and can end the walk at a chosen
// one.
class RecordingVisitor : public toolkit::ItemVisitor {
public:
    explicit RecordingVisitor(std::optional<std::uint32_t> stop_at = std::nullopt) : m_stop_at(stop_at) {}
    toolkit::VisitControl visit_item(toolkit::ComponentRef, std::uint32_t index, toolkit::ItemRef) override
    {
        // Recorded before the answer is given, so the node that stops the walk is in the list too.
        visited.push_back(index);
        // An empty m_stop_at equals no index, so a visitor made without an argument lets the walk
        // run to its end.
        return index == m_stop_at ? toolkit::VisitControl::stop : toolkit::VisitControl::go_on;
    }
    std::vector<std::uint32_t> visited;

private:
    std::optional<std::uint32_t> m_stop_at;
};

// Lists the numbers from one end to the other, both included, counting down when from is the
// larger: range(14, 1) gives 14, 13 and so on to 1. Equal ends give one number. A descending range
// must end at 1 or higher, because an unsigned i is always at least 0 and the loop would not
// finish.
std::vector<std::uint32_t> range(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
        out.push_back(i);
    return out;
}

TEST_F(SettingsTreeTest, ChildrenWalkForwardsAndBackwardsAndStopsWhereAsked)
{
    struct Case {
        std::int32_t node;
        toolkit::TraversalOrder order;
        std::vector<std::uint32_t> visited;
    };
    const Case cases[] = {
        { 0, toolkit::TraversalOrder::forward, range(1, 14) },
        { 0, toolkit::TraversalOrder::backward, range(14, 1) },
        { 1, toolkit::TraversalOrder::forward, range(15, 23) },
        { 1, toolkit::TraversalOrder::backward, range(23, 15) },
    };
    for (const Case& c : cases) {
        // A new visitor for each case, since visited only grows.
        RecordingVisitor visitor;
        EXPECT_FALSE(ref.ops->visit_children(ref, c.node, c.order, visitor).stopped);
        EXPECT_EQ(visitor.visited, c.visited) << c.node;
    }

    // Stopping at 5 must report that index and leave nodes 6 to 14 unvisited.
    RecordingVisitor stopping(5);
    EXPECT_EQ(ref.ops->visit_children(ref, 0, toolkit::TraversalOrder::forward, stopping),
              (toolkit::VisitResult { true, 5 }));
    EXPECT_EQ(stopping.visited, range(1, 5));
}

TEST_F(SettingsTreeTest, ItemReferenceOfTheLastNodeIsTheQuitButtonsLabel)
{
    // The reference is checked by address: its ops must be the shared table of the Text kind, and
    // its item must be the very member inside this window, not a copy.
    toolkit::ItemRef last = ref.ops->item_ref(ref, 541);
    EXPECT_EQ(last.ops, &toolkit::Text::kind_ops);
    EXPECT_EQ(last.item, &window().quit_button.label_text);
    EXPECT_EQ(ref.ops->item_ref(ref, 0).item, &window().settings_root_window);
}

TEST_F(SettingsTreeTest, TopLevelTreeSlotsAnswerAsATopLevelWindow)
{
    // Both out arguments start with values that an answer would hardly give, so even writing an
    // empty parent or a 0 would be noticed.
    toolkit::ComponentWeak untouched_parent = toolkit::ComponentWeak(component);
    std::uint32_t untouched_index = 77;
    ref.ops->parent_node(ref, &untouched_parent, &untouched_index);
    EXPECT_EQ(untouched_parent, toolkit::ComponentWeak(component));
    EXPECT_EQ(untouched_index, 77u);

    EXPECT_FALSE(ref.ops->embed(ref, toolkit::ComponentWeak(component), 0));
    // The largest size_t stands for having no index, as this window is not embedded in another
    // tree.
    EXPECT_EQ(ref.ops->subtree_index(ref), std::numeric_limits<std::size_t>::max());

    // No element information, for any node; the out argument stays as it was.
    for (std::uint32_t index : { 0u, 14u, 541u, 542u }) {
        // Refilled for each index, so a write in one round can't hide in the next. The indices are
        // the root, its last child, the last node and 542, one past the end, which must be refused
        // like the others.
        toolkit::ElementInfo info { "untouched", "untouched" };
        EXPECT_FALSE(ref.ops->element_infos(ref, index, &info)) << index;
        EXPECT_EQ(info.name, "untouched") << index;
    }
}

TEST_F(SettingsTreeTest, LayoutIsFixedAt980By590WithoutMakingAnAdapter)
{
    // Equal min and max pin the window to one size in each direction, 980 across and 590 down.
    const toolkit::LayoutInfo horizontal = ref.ops->layout_info(ref, toolkit::Orientation::horizontal);
    const toolkit::LayoutInfo vertical = ref.ops->layout_info(ref, toolkit::Orientation::vertical);
    EXPECT_EQ(horizontal,
              (toolkit::LayoutInfo {
                  .max = 980, .max_percent = 100, .min = 980, .min_percent = 0, .preferred = 0, .stretch = 1 }));
    EXPECT_EQ(vertical,
              (toolkit::LayoutInfo {
                  .max = 590, .max_percent = 100, .min = 590, .min_percent = 0, .preferred = 0, .stretch = 1 }));
    // Asking for the layout must not create a window adapter as a side effect.
    EXPECT_TRUE(backend.adapters().empty());
}

TEST_F(SettingsTreeTest, AdapterSlotCreatesOnlyWithTheCreateFlag)
{
    std::shared_ptr<toolkit::WindowAdapter> out;
    ref.ops->window_adapter(ref, false, &out);
    // Without the flag and with no adapter yet, the slot leaves the pointer null and creates
    // nothing.
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(backend.adapters().empty());

    ref.ops->window_adapter(ref, true, &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(backend.adapters().size(), 1u);
    // The new adapter's window must already hold this component when the slot returns.
    EXPECT_EQ(out->window().component(), std::optional<toolkit::ComponentRc>(component));

    std::shared_ptr<toolkit::WindowAdapter> again;
    // Once an adapter exists the flag makes no difference: both calls hand back the same one, and
    // the backend still counts one.
    ref.ops->window_adapter(ref, false, &again);
    EXPECT_EQ(again, out);
    ref.ops->window_adapter(ref, true, &again);
    EXPECT_EQ(again, out);
    EXPECT_EQ(backend.adapters().size(), 1u);
}

TEST_F(SettingsTreeTest, ScrollAreasFollowTheirOneLayout)
{
    struct Expected {
        const char* name;
        toolkit::LogicalRect rect;
    };
    // Each rectangle is relative to the item's parent. The thumb's height is the track height
    // squared over the content height: 368 * 368 / 1164 = 116.34 for the general page and 182 *
    // 182 / 370 = 89.52 for the translate page. The bottom fade ends at the box's lower edge, as
    // 315 + 53 = 368.
    const Expected cases[] = {
        { "general_scroll_box", { 14, 50, 273.33f, 368 } },
        { "general_scroll", { 0, 0, 245.33f, 368 } },
        { "general_scroll_content", { 0, 0, 245.33f, 1164 } },
        { "general_bottom_fade", { 0, 315, 259.33f, 53 } },
        { "general_bottom_line", { 0, 362, 259.33f, 6 } },
        { "general_scrollbar_track", { 269.33f, 0, 2, 368 } },
        { "general_scrollbar_strip", { 259.33f, 0, 14, 368 } },
        { "general_scrollbar_thumb", { 269.33f, 0, 2, 116.34f } },
        { "translate_scroll_box", { 16, 228, 269.33f, 182 } },
        { "translate_scroll_content", { 0, 0, 241.33f, 370 } },
        { "translate_bottom_fade", { 0, 129, 255.33f, 53 } },
        { "translate_bottom_line", { 0, 176, 255.33f, 6 } },
        { "translate_scrollbar_track", { 265.33f, 0, 2, 182 } },
        { "translate_scrollbar_strip", { 255.33f, 0, 14, 182 } },
        { "translate_scrollbar_thumb", { 265.33f, 0, 2, 89.52f } },
        { "appearance_scroll_box", { 14, 50, 273.33f, 368 } },
        { "appearance_scroll_content", { 0, 0, 245.33f, 1172 } },
        { "appearance_scrollbar_thumb", { 269.33f, 0, 2, 115.55f } },
    };
    for (const Expected& c : cases) {
        const toolkit::LogicalRect r = ref.ops->item_geometry(ref, node(c.name));
        // The expected values are rounded to two decimals, so an exact comparison would fail on
        // thirds such as 273.33.
        EXPECT_NEAR(r.x, c.rect.x, 0.01) << c.name;
        EXPECT_NEAR(r.y, c.rect.y, 0.01) << c.name;
        EXPECT_NEAR(r.width, c.rect.width, 0.01) << c.name;
        EXPECT_NEAR(r.height, c.rect.height, 0.01) << c.name;
    }
}

TEST_F(SettingsTreeTest, ScrollContentsAreAsTallAsTheirRowsAnd18More)
{
    // The reset button is the lowest row in each content, and 18 is left free below it: 1146 + 18
    // = 1164, 352 + 18 = 370 and 1154 + 18 = 1172. Moving the last row means changing the height
    // with it.
    EXPECT_EQ(ref.ops->item_geometry(ref, node("general_scroll_content")).height, 1164);    // reset 1114..1146
    EXPECT_EQ(ref.ops->item_geometry(ref, node("translate_scroll_content")).height, 370);   // reset 320..352
    EXPECT_EQ(ref.ops->item_geometry(ref, node("appearance_scroll_content")).height, 1172); // reset 1122..1154
    // The translate height is also kept in two window properties, which must agree with the
    // geometry above.
    EXPECT_EQ(window().translate_content_height.get(), 370);
    EXPECT_EQ(window().translate_drag_content_height.get(), 370);
}

TEST_F(SettingsTreeTest, StackedRowsOfTheScrollContentsLieAtTheirPlaces)
{
    struct Expected {
        const char* name;
        float y;
    };
    // Each y counts from the item's own parent, not from the top of the page. ai_base_url_field is
    // at 42 inside advanced_area, which is itself at 368, so it lies 410 down the scroll content.
    // Items on one row can differ: the max_lines buttons are at 114 and their caption at 118. The
    // values are compared exactly, so they must be whole numbers as the layout gives them.
    const Expected cases[] = {
        { "general_heading", 0 },
        { "enable_overlay_toggle", 32 },
        { "lock_horizontal_anchor_toggle", 70 },
        { "max_lines_caption", 118 },
        { "max_lines_minus_button", 114 },
        { "max_lines_value", 118 },
        { "max_lines_plus_button", 114 },
        { "unlimited_lines_toggle", 156 },
        { "when_typing_heading", 208 },
        { "show_dot_until_typing_toggle", 240 },
        { "typing_always_dot_toggle", 278 },
        { "when_selecting_heading", 330 },
        { "select_to_translate_toggle", 362 },
        { "selecting_always_dot_toggle", 400 },
        { "selecting_follow_mouse_toggle", 438 },
        { "auto_hide_selected_text_toggle", 476 },
        { "when_clicking_heading", 528 },
        { "click_to_translate_toggle", 560 },
        { "clicking_always_dot_toggle", 598 },
        { "clicking_follow_mouse_toggle", 636 },
        { "auto_hide_clicked_text_toggle", 674 },
        { "when_hovering_heading", 726 },
        { "hover_to_translate_toggle", 758 },
        { "trigger_delay_caption", 800 },
        { "trigger_delay_value", 800 },
        { "trigger_delay_slider", 828 },
        { "hovering_always_dot_toggle", 866 },
        { "hovering_follow_mouse_toggle", 904 },
        { "auto_hide_hovered_text_toggle", 942 },
        { "fallbacks_heading", 994 },
        { "anchor_at_last_click_only_toggle", 1026 },
        { "show_debug_overlay_toggle", 1064 },
        { "general_reset_button", 1114 },

        { "languages_heading", 0 },
        { "vietnamese_language_option", 32 },
        { "english_language_option", 64 },
        { "japanese_language_option", 96 },
        { "korean_language_option", 128 },
        { "chinese_simplified_language_option", 160 },
        { "french_language_option", 192 },
        { "german_language_option", 224 },
        { "spanish_language_option", 256 },
        { "advanced_button_visibility", 0 },
        { "advanced_button", 320 },
        { "advanced_area_visibility", 0 },
        { "advanced_area", 368 },
        { "translate_reset_button", 320 },
        { "advanced_divider", 0 },
        { "ai_base_url_caption", 16 },
        { "ai_base_url_field", 42 },
        { "ai_api_key_caption", 84 },
        { "ai_api_key_field", 110 },

        { "theme_caption", 0 },
        { "theme_value", 0 },
        { "default_themes_heading", 32 },
        { "default_light_theme_card", 56 },
        { "default_dark_theme_card", 56 },
        { "more_themes_heading", 100 },
        { "glass_light_theme_card", 126 },
        { "cream_light_theme_card", 126 },
        { "rose_light_theme_card", 164 },
        { "pink_light_theme_card", 164 },
        { "mint_theme_card", 202 },
        { "cream_theme_card", 202 },
        { "dracula_theme_card", 240 },
        { "nord_theme_card", 240 },
        { "solarized_theme_card", 278 },
        { "midnight_theme_card", 278 },
        { "glass_theme_card", 316 },
        { "pink_theme_card", 316 },
        { "ocean_theme_card", 354 },
        { "graphite_theme_card", 354 },
        { "panel_width_caption", 444 },
        { "panel_width_value", 444 },
        { "panel_width_slider", 474 },
        { "overlay_stroke_caption", 522 },
        { "overlay_stroke_toggle", 516 },
        { "auto_panel_height_caption", 568 },
        { "auto_panel_height_toggle", 562 },
        { "panel_height_caption", 614 },
        { "panel_height_value", 614 },
        { "panel_height_slider", 644 },
        { "status_bar_thickness_caption", 692 },
        { "status_bar_thickness_value", 692 },
        { "status_bar_thickness_slider", 722 },
        { "translated_font_size_caption", 770 },
        { "translated_font_size_value", 770 },
        { "translated_font_size_slider", 800 },
        { "panel_opacity_caption", 848 },
        { "panel_opacity_value", 848 },
        { "panel_opacity_slider", 878 },
        { "panel_round_caption", 926 },
        { "panel_round_value", 926 },
        { "panel_round_slider", 956 },
        { "overlay_font_caption", 1004 },
        { "overlay_font_value", 1004 },
        { "default_font_button", 1036 },
        { "segoe_font_button", 1036 },
        { "mono_font_button", 1074 },
        { "serif_font_button", 1074 },
        { "appearance_reset_button", 1122 },
    };
    for (const Expected& c : cases)
        EXPECT_EQ(ref.ops->item_geometry(ref, node(c.name)).y, c.y) << c.name;
}

TEST_F(SettingsTreeTest, EveryWindowSharesOneItemArrayThatReachesEachWindowsOwnItems)
{
    // Kept alive next to the fixture's window, so that the two can be told apart by address.
    toolkit::ComponentRc second = settings_window_inner_new();
    auto& other = *static_cast<SettingsWindowInner*>(second.record());
    // Compares addresses, not contents: both windows must use the very same tables, so nothing in
    // them may depend on one window's state.
    EXPECT_EQ(&other.tree_tables(), &tables());
    EXPECT_EQ(ref.ops, second.ref().ops);

    // Two instances of one widget type differ only in their instance: the same access inside the widget,
    // from the other instance, reaches the other instance's item.
    const auto& items = tables().items;
    const std::uint32_t first = node("settings_nav_item.label_text"),
                        second_label = node("how_to_use_nav_item.label_text");
    ASSERT_NE(items[first].widget, toolkit::no_widget);
    ASSERT_NE(items[second_label].widget, toolkit::no_widget);
    EXPECT_NE(items[first].widget, items[second_label].widget);
    // The accessor registered for the settings item is given the other nav item and must find that
    // one's label. It works from the instance it is handed and does not remember the one it was
    // listed for.
    EXPECT_EQ(&items[first].access(&window().how_to_use_nav_item), &window().how_to_use_nav_item.label_text);
    EXPECT_EQ(items[node("title_bar")].widget, toolkit::no_widget) << "the window's own item";
    // The same holds one level up: an index looked up in the first window, used with the second
    // window's reference, must reach the second window's label.
    EXPECT_EQ(ref.ops->item_ref(second.ref(), first).item, &other.settings_nav_item.label_text);
}

} // namespace
} // namespace vexilo
