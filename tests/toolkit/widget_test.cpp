// Widget instances in a declared component: numbering by the tree's rule, names, items reached through
// their instance, every per-node operation handed to the widget's type with the item number, the
// defaults, init with the component's context and place, and the short declaration forms.

#include "toolkit/core/widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/bindings.h"
#include "toolkit/core/items.h"

namespace toolkit {
namespace {

// Names come from the member pointer at compile time and carry no class prefix, even for a member
// reached through a base type.
static_assert(member_name<&WindowItem::title>() == "title");
static_assert(member_name<&ItemBase::width>() == "width");

// A widget two levels deep, answering every per-node operation itself and recording what it was asked.
struct Switch {
    // Numbers run level by level through the declaration: the root, its three children, then the
    // track's two children. They follow the declaration's order, not that of the fields.
    FillRectangle row;     // 0
    TouchArea touch;       // 1
    BorderRectangle track; // 2, holds 4 and 5
    Text caption;          // 3
    BorderRectangle knob;  // 4
    BorderRectangle dot;   // 5
    Property<std::string> label;

    std::string context_seen;
    WidgetPlace place_seen;
    int user_inits = 0;
    // Mutable because item_geometry is const yet has to record each question.
    mutable std::vector<std::uint32_t> asked;
    std::vector<std::pair<std::uint32_t, AccessibilityAction>> actions;

    static TreeDeclaration declaration()
    {
        return item<&Switch::row>({ item<&Switch::touch>(),
                                    item<&Switch::track>({ item<&Switch::knob>(), item<&Switch::dot>() }),
                                    item<&Switch::caption>().exposed() });
    }
    // The parameter type fixes which context this widget accepts; a component that passes another
    // type ends the program. The alias makes the caption show whatever label holds from then on.
    void init(const std::string& context, WidgetPlace place)
    {
        context_seen = context;
        place_seen = place;
        alias(caption.text, label);
    }
    void user_init() { ++user_inits; }

    LogicalRect item_geometry(const WidgetItem& item) const
    {
        asked.push_back(item.number);
        // The item number doubles as x, so a caller can tell from the result which item the hook
        // was asked about.
        return { float(item.number), 0, 10, 10 };
    }
    AccessibleRole accessible_role(const WidgetItem& item) const
    {
        return item.number == 3 ? AccessibleRole::switch_ : AccessibleRole::none;
    }
    std::optional<std::string> accessible_text(const WidgetItem& item, AccessibleStringProperty kind) const
    {
        if (item.number == 3 && kind == AccessibleStringProperty::checked)
            return "false";
        // A widget that answers for some items or kinds only has to call the default itself for
        // the others.
        return widget_default::accessible_text(item, kind);
    }
    void accessibility_action(const WidgetItem& item, AccessibilityAction action)
    {
        actions.emplace_back(item.number, action);
    }
    SupportedAccessibilityActions supported_actions(const WidgetItem& item) const
    {
        SupportedAccessibilityActions set;
        if (item.number == 1)
            set.add(AccessibilityAction::default_action);
        return set;
    }
};

// A widget with no hooks at all: the defaults answer.
struct Badge {
    BorderRectangle body;
    Text number;
    static TreeDeclaration declaration() { return item<&Badge::body>({ item<&Badge::number>().exposed() }); }
};

// Places one switch directly under the window and another inside a group, with a badge after them,
// so that instance roots lie at different depths and node order differs from field order.
struct Panel : DeclaredComponent {
    WindowItem window;
    Text heading;
    Switch first;
    FillRectangle group;
    Switch second;
    Badge badge;

    static TreeDeclaration declaration()
    {
        // Shows three ways to declare an instance: by member pointer, through named, and with an
        // explicit name. The last makes the badge appear as "step_badge" in the names instead of
        // "badge".
        return item<&Panel::window>({
            item<&Panel::heading>().exposed(),
            widget<&Panel::first>(),
            item<&Panel::group>({ widget(named<&Panel::second>) }),
            widget<Panel, Badge>("step_badge", &Panel::badge),
        });
    }
};

// The cast is unchecked, so it holds only for a component made from Panel.
Panel& panel_of(const ComponentRc& rc) { return *static_cast<Panel*>(rc.record()); }

TEST(Widget, InstancesAreNumberedByTheTreesRuleWithTheirInnerItemsInOneBlock)
{
    ComponentRc rc = make_declared_component<Panel>();
    const ItemTreeTables& t = panel_of(rc).tree_tables();
    // An instance's root takes the instance's name and sits among its siblings; its inner items
    // follow later as one block with that name as prefix. The window's children take nodes 1 to 4,
    // the first switch's inner items 5 to 9, then comes the group's child at 10.
    const std::vector<std::string> names {
        "window",      "heading",           "first",         "group",          "step_badge",
        "first.touch", "first.track",       "first.caption", "first.knob",     "first.dot",
        "second",      "second.touch",      "second.track",  "second.caption", "second.knob",
        "second.dot",  "step_badge.number",
    };
    EXPECT_EQ(t.names, names);
    ASSERT_EQ(t.widgets.size(), 3u);
    // A place holds the root's node and the node of item 1. Item 0 maps to the first number, and
    // item n to the second plus n - 1: item 4 of the first switch is 5 + 4 - 1 = 8. Instances are
    // listed by root node, so the badge at 4 precedes the second switch at 10.
    EXPECT_EQ(t.widgets[0].place, (WidgetPlace { 2, 5 }));
    EXPECT_EQ(t.widgets[1].place, (WidgetPlace { 4, 16 }));
    EXPECT_EQ(t.widgets[2].place, (WidgetPlace { 10, 11 }));
    EXPECT_EQ(t.widgets[0].item_count, 6u);
    EXPECT_EQ(t.widgets[1].item_count, 2u);
    // Item numbers within an instance, node by node.
    const std::uint32_t widget_of_node[] = {
        no_widget, no_widget, 0, no_widget, 1, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 1
    };
    // The zeros at nodes 0, 1 and 3 are fillers, as those belong to the component itself and the
    // loop skips their item check.
    const std::uint32_t item_of_node[] = { 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 1 };
    for (std::uint32_t node = 0; node < t.nodes.size(); ++node) {
        SCOPED_TRACE(node);
        EXPECT_EQ(t.owners[node].widget, widget_of_node[node]);
        if (widget_of_node[node] != no_widget) {
            EXPECT_EQ(t.owners[node].item, item_of_node[node]);
            // Goes the other way as well: the instance's place must turn the item number back into
            // the same node.
            EXPECT_EQ(t.widgets[t.owners[node].widget].place.node(item_of_node[node]), node);
        }
    }
    EXPECT_EQ(t.nodes[6].first_child, 8u) << "the track's children follow the instance's other items";
    EXPECT_EQ(t.nodes[6].parent, 2u);
    EXPECT_EQ(t.nodes[7].accessible, 1);
    EXPECT_EQ(t.nodes[6].accessible, 0);
}

TEST(Widget, ItemsAreReachedThroughTheirInstanceAndTheTablesAreShared)
{
    ComponentRc a = make_declared_component<Panel>();
    ComponentRc b = make_declared_component<Panel>();
    // Both components use the very same table object, so entries cannot point at one component's
    // items; an item is found by applying an entry to a given instance.
    EXPECT_EQ(&panel_of(a).tree_tables(), &panel_of(b).tree_tables());
    ComponentRef ref = b.ref();
    Panel& p = panel_of(b);
    EXPECT_EQ(ref.ops->item_ref(ref, 2).item, &p.first.row);
    EXPECT_EQ(ref.ops->item_ref(ref, 8).item, &p.first.knob);
    EXPECT_EQ(ref.ops->item_ref(ref, 15).item, &p.second.dot);
    EXPECT_EQ(item_cast<Text>(ref.ops->item_ref(ref, 16)), &p.badge.number);
    const ItemTreeTables& t = p.tree_tables();
    // The entry is the instance and the item inside it: the same entry from another instance of the type
    // reaches that instance's item.
    EXPECT_EQ(t.items[15].widget, 2u);
    // Node 15 belongs to the second switch, yet its entry applied to the first one yields the
    // first one's dot.
    EXPECT_EQ(&t.items[15].access(&p.first), &p.first.dot);
    EXPECT_EQ(t.widgets[2].access(&p), static_cast<void*>(&p.second));
    // The lookup goes by the member's address. The heading is an item but no widget instance, so
    // it has no place.
    EXPECT_EQ(place_of(p, &p.second), (WidgetPlace { 10, 11 }));
    EXPECT_EQ(place_of(p, &p.heading), std::nullopt);
}

TEST(Widget, PerNodeOperationsReachTheWidgetsHooksWithTheItemNumber)
{
    ComponentRc rc = make_declared_component<Panel>();
    ComponentRef ref = rc.ref();
    Panel& p = panel_of(rc);
    p.second.caption.text.set("Wrap lines");

    // Nodes 10 to 15 are the second switch's items 0 to 5. The recorded list also proves that the
    // hook ran once per query.
    for (std::uint32_t node : { 10u, 11u, 12u, 13u, 14u, 15u })
        EXPECT_EQ(ref.ops->item_geometry(ref, node).x, float(p.tree_tables().owners[node].item)) << node;
    EXPECT_EQ(p.second.asked, (std::vector<std::uint32_t> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_TRUE(p.first.asked.empty());

    EXPECT_EQ(ref.ops->accessible_role(ref, 13), AccessibleRole::switch_);
    EXPECT_EQ(ref.ops->accessible_role(ref, 10), AccessibleRole::none);
    std::string text;
    ASSERT_TRUE(ref.ops->accessible_string_property(ref, 13, AccessibleStringProperty::checked, &text));
    EXPECT_EQ(text, "false");
    // The hook answers only "checked" for the caption, so the label comes from the default, which
    // reads the caption's text.
    ASSERT_TRUE(ref.ops->accessible_string_property(ref, 13, AccessibleStringProperty::label, &text));
    EXPECT_EQ(text, "Wrap lines") << "the hook's fallback to the default";
    EXPECT_FALSE(ref.ops->accessible_string_property(ref, 12, AccessibleStringProperty::label, &text));

    // The action arrives although supported_actions offers only default_action for this item: the
    // dispatch does not filter by what is supported.
    ref.ops->accessibility_action(ref, 11, AccessibilityAction::increment);
    EXPECT_EQ(p.second.actions,
              (std::vector<std::pair<std::uint32_t, AccessibilityAction>> { { 1, AccessibilityAction::increment } }));
    EXPECT_TRUE(ref.ops->supported_accessibility_actions(ref, 11).contains(AccessibilityAction::default_action));
    EXPECT_TRUE(ref.ops->supported_accessibility_actions(ref, 12).empty());
}

TEST(Widget, WithoutHooksTheDefaultsAnswer)
{
    ComponentRc rc = make_declared_component<Panel>();
    ComponentRef ref = rc.ref();
    Panel& p = panel_of(rc);
    set_geometry(p.badge.body, 3, 4, 28, 28);
    p.badge.number.text.set("01");
    // With no geometry hook, the answer is the geometry stored in the item itself.
    EXPECT_EQ(ref.ops->item_geometry(ref, 4), (LogicalRect { 3, 4, 28, 28 }));
    EXPECT_EQ(ref.ops->accessible_role(ref, 4), AccessibleRole::none) << "not exposed";
    EXPECT_EQ(ref.ops->accessible_role(ref, 16), AccessibleRole::text);
    std::string text;
    ASSERT_TRUE(ref.ops->accessible_string_property(ref, 16, AccessibleStringProperty::label, &text));
    EXPECT_EQ(text, "01");
    // The default gives a text item a label but no value; the false return, not the string, tells
    // the caller so.
    EXPECT_FALSE(ref.ops->accessible_string_property(ref, 16, AccessibleStringProperty::value, &text));
    ref.ops->accessibility_action(ref, 16, AccessibilityAction::default_action); // nothing happens
    EXPECT_TRUE(ref.ops->supported_accessibility_actions(ref, 16).empty());
    EXPECT_EQ(ref.ops->accessible_role(ref, 1), AccessibleRole::text) << "the component's own item";
}

TEST(Widget, InitGetsTheComponentsContextAndEachInstancesPlace)
{
    ComponentRc rc = make_declared_component<Panel>();
    Panel& p = panel_of(rc);
    // The badge declares neither init nor user_init, so both calls must pass over it.
    init_widgets(p, std::string("globals"));
    EXPECT_EQ(p.first.context_seen, "globals");
    EXPECT_EQ(p.first.place_seen, (WidgetPlace { 2, 5 }));
    EXPECT_EQ(p.second.place_seen, (WidgetPlace { 10, 11 }));
    // Reaches the caption only through the alias that init made, so it has to come after
    // init_widgets.
    p.second.label.set("Bold");
    EXPECT_EQ(p.second.caption.text.get(), "Bold");
    EXPECT_EQ(p.first.user_inits, 0);
    user_init_widgets(p);
    EXPECT_EQ(p.first.user_inits, 1);
    EXPECT_EQ(p.second.user_inits, 1);
}

#if !defined(_WIN32) // death tests re-run the program, which is slow and noisy under Wine
TEST(Widget, InitWithAnotherContextTypeIsFatal)
{
    ComponentRc rc = make_declared_component<Panel>();
    // The switches expect a string and get an int. The mismatch surfaces when the program runs,
    // not when it is compiled.
    EXPECT_DEATH(init_widgets(panel_of(rc), 42), "another context");
}
#endif

// A widget whose type inherits most of its items from a base, and finds its items' nodes from its
// declaration.
struct ChipBase {
    BorderRectangle background;
    TouchArea touch;
    Text caption;
};

struct Chip : ChipBase {
    BorderRectangle mark;
    std::vector<std::uint32_t> nodes_seen; // of the background, the mark and the caption

    static TreeDeclaration declaration()
    {
        // For an inherited member, &Chip::background has the type of a ChipBase member pointer, so
        // the widget type must be given explicitly. The mark is Chip's own and needs no such help.
        return item<Chip, &Chip::background>(
            { item<Chip, &Chip::touch>(), item<&Chip::mark>(), item<Chip, &Chip::caption>().exposed() });
    }
    void init(const std::string&, WidgetPlace place)
    {
        // Resolved during init because the place is known only then. Each item is identified by
        // its address within this instance.
        nodes_seen = { node_of(place, *this, background), node_of(place, *this, mark), node_of(place, *this, caption) };
    }
};

struct ChipBar : DeclaredComponent {
    WindowItem window;
    Text heading;
    Chip first, second;
    static TreeDeclaration declaration()
    {
        // The heading between the chips keeps their roots apart, at nodes 1 and 3, while their
        // inner blocks start at 4 and 7.
        return item<&ChipBar::window>(
            { widget<&ChipBar::first>(), item<&ChipBar::heading>(), widget<&ChipBar::second>() });
    }
};

TEST(Widget, InheritedItemsAreNamedAndReachedThroughTheWidgetType)
{
    ComponentRc rc = make_declared_component<ChipBar>();
    auto& bar = *static_cast<ChipBar*>(rc.record());
    const ItemTreeTables& t = bar.tree_tables();
    const std::vector<std::string> names {
        "window",     "first",         "heading",      "second",      "first.touch",
        "first.mark", "first.caption", "second.touch", "second.mark", "second.caption",
    };
    EXPECT_EQ(t.names, names);
    ComponentRef ref = rc.ref();
    EXPECT_EQ(ref.ops->item_ref(ref, 3).item, &bar.second.background);
    EXPECT_EQ(ref.ops->item_ref(ref, 4).item, &bar.first.touch);
    EXPECT_EQ(item_cast<Text>(ref.ops->item_ref(ref, 9)), &bar.second.caption);
    EXPECT_EQ(t.nodes[9].accessible, 1);
}

TEST(Widget, NodeOfAnItemIsWhereTheWidgetsDeclarationPutsIt)
{
    ComponentRc rc = make_declared_component<ChipBar>();
    auto& bar = *static_cast<ChipBar*>(rc.record());
    init_widgets(bar, std::string());
    // The mark is item 2 and the caption item 3, so with place { 1, 4 } they land on 4 + 2 - 1 = 5
    // and 6. The second chip, at { 3, 7 }, gives 8 and 9.
    EXPECT_EQ(bar.first.nodes_seen, (std::vector<std::uint32_t> { 1, 5, 6 }));
    EXPECT_EQ(bar.second.nodes_seen, (std::vector<std::uint32_t> { 3, 8, 9 }));
    for (std::uint32_t node : bar.second.nodes_seen)
        EXPECT_EQ(bar.tree_tables().names[node].substr(0, 6), "second") << node;
}

#if !defined(_WIN32)
TEST(Widget, NodeOfAnItemTheDeclarationDoesNotNameIsFatal)
{
    Chip chip;
    BorderRectangle elsewhere;
    // The rectangle has the right type but lies outside the chip, so no declared item matches its
    // address, and the lookup ends the program instead of returning a node.
    EXPECT_DEATH(node_of(WidgetPlace { 1, 4 }, chip, elsewhere), "does not name");
}
#endif

// Repeated instances declared and set from a table of rows.
struct Row;
// The declaration is only announced here, because its body needs the table, and the table in turn
// needs Toolbar's members to be known.
struct Toolbar : DeclaredComponent {
    WindowItem window;
    Badge bold, italic, underline;
    static TreeDeclaration declaration();
    void init();
};

struct Row {
    NamedMember<Toolbar, Badge> badge;
    const char* number;
    float x;
};
// Row order decides the order of the window's children, and so the node numbers: bold 1, italic 2,
// underline 3.
constexpr Row toolbar_rows[] = {
    { .badge = named<&Toolbar::bold>, .number = "B", .x = 0 },
    { .badge = named<&Toolbar::italic>, .number = "I", .x = 30 },
    { .badge = named<&Toolbar::underline>, .number = "U", .x = 60 },
};

TreeDeclaration Toolbar::declaration() { return item<&Toolbar::window>(widgets(toolbar_rows, &Row::badge)); }

void Toolbar::init()
{
    for (const Row& row : toolbar_rows) {
        // The row stores a member, not an object, so one constant table serves every toolbar.
        Badge& badge = row.badge.of(*this);
        set_geometry(badge.body, row.x, 0, 28, 28);
        badge.number.text.set(row.number);
    }
}

TEST(Widget, RowsOfATableDeclareAndSetRepeatedInstances)
{
    ComponentRc rc = make_declared_component<Toolbar>();
    Toolbar& toolbar = *static_cast<Toolbar*>(rc.record());
    toolbar.init();
    const ItemTreeTables& t = toolbar.tree_tables();
    EXPECT_EQ(t.names,
              (std::vector<std::string> { "window", "bold", "italic", "underline", "bold.number", "italic.number",
                                          "underline.number" }));
    ComponentRef ref = rc.ref();
    // Node 2 is the root of the italic badge, whose row gives x = 30. Node 6, queried below, is
    // the last badge's inner text, after the three roots and the two other texts.
    EXPECT_EQ(ref.ops->item_geometry(ref, 2), (LogicalRect { 30, 0, 28, 28 }));
    std::string text;
    ASSERT_TRUE(ref.ops->accessible_string_property(ref, 6, AccessibleStringProperty::label, &text));
    EXPECT_EQ(text, "U");
}

TEST(Bindings, AssignTakesValuesAliasesAndFunctions)
{
    Property<float> width { 100 };
    Property<Color> accent { Color::from_rgb(0x112233) };
    BorderRectangle card;
    // Mixes the accepted forms: plain numbers for the position, a function for the width and a
    // property for the height. With width at 100 this gives 96 by 100, and both sizes follow later
    // changes without a turn of the loop.
    set_geometry(
        card, 2, 3, [&] { return width.get() - 4; }, width);
    EXPECT_EQ(card.geometry(), (LogicalRect { 2, 3, 96, 100 }));
    width.set(50);
    EXPECT_EQ(card.geometry(), (LogicalRect { 2, 3, 46, 50 }));

    // The two properties differ in type; the color is converted to a Brush as it passes through
    // the alias.
    alias(card.border_color, accent);
    accent.set(Color::from_rgb(0x445566));
    EXPECT_EQ(card.border_color.get(), Brush(Color::from_rgb(0x445566)));
    card.border_color.set(Brush(Color::from_rgb(0xffffff)));
    accent.set(Color::from_rgb(0x000000));
    EXPECT_EQ(card.border_color.get(), Brush(Color::from_rgb(0xffffff))) << "a write ends the alias";

    Property<bool> shown;
    Clip wrapper;
    // The clip is the inverse of the flag: on while shown is false, its starting value here, and
    // off once it turns true.
    show_while(wrapper, shown);
    EXPECT_TRUE(wrapper.clip.get());
    shown.set(true);
    EXPECT_FALSE(wrapper.clip.get());
}

} // namespace
} // namespace toolkit
