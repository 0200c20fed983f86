// The help step card in a headless window: its items and geometry.

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/widget_window.h"
#include "ui/widgets/help_step_card.h"

namespace vexilo {
namespace {

using toolkit::LogicalRect;

struct Guide : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    HelpStepCard quick_start_card;
    HelpStepCard issues_card;

    static toolkit::TreeDeclaration declaration()
    {
        using toolkit::widget;
        return toolkit::item<&Guide::window>({ widget<&Guide::quick_start_card>(), widget<&Guide::issues_card>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 980, 420);
        toolkit::set_geometry(quick_start_card, 20, 10, 459, 174);
        quick_start_card.title.set("Quick start");
        quick_start_card.number.set("01");
        quick_start_card.body.set("Select text in any application and the translation appears below it.");
        toolkit::set_geometry(issues_card, 493, 10, 459, 192);
        issues_card.title.set("Common issues");
        issues_card.number.set("04");
    }
};

class HelpStepCardTest : public ::testing::Test {
protected:
    testing::WidgetWindow<Guide> w;
};

TEST_F(HelpStepCardTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    struct Row {
        const char* name;
        std::uint32_t item;
        const toolkit::ItemKindOps* kind;
        LogicalRect rect; // relative to the item's parent
    };
    const Row rows[] = {
        { "quick_start_card", 0, &toolkit::BorderRectangle::kind_ops, { 20, 10, 459, 174 } },
        { "quick_start_card.strip", 1, &toolkit::CornerRectangle::kind_ops, { 0, 0, 4, 174 } },
        { "quick_start_card.badge", 2, &toolkit::BorderRectangle::kind_ops, { 18, 16, 28, 28 } },
        { "quick_start_card.title_text", 3, &toolkit::Text::kind_ops, { 56, 16, 385, 28 } },
        { "quick_start_card.body_text", 4, &toolkit::WrappingText::kind_ops, { 18, 56, 423, 104 } },
        { "quick_start_card.number_text", 5, &toolkit::Text::kind_ops, { 0, 0, 28, 28 } },
        { "issues_card.body_text", 4, &toolkit::WrappingText::kind_ops, { 18, 56, 423, 122 } },
    };
    const toolkit::ItemTreeTables& tables = w.host->tree_tables();
    toolkit::ComponentRef ref = w.rc.ref();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::uint32_t node = w.node(row.name);
        EXPECT_EQ(tables.owners[node].item, row.item);
        EXPECT_EQ(ref.ops->item_ref(ref, node).ops, row.kind);
        EXPECT_EQ(ref.ops->item_geometry(ref, node), row.rect);
    }
    EXPECT_EQ(tables.nodes[w.node("quick_start_card")].child_count, 4u);
    EXPECT_EQ(tables.nodes[w.node("quick_start_card.number_text")].parent, w.node("quick_start_card.badge"));
    EXPECT_EQ(tables.widgets.size(), 2u);
    EXPECT_EQ(tables.widgets[0].item_count, 6u);
}

} // namespace
} // namespace vexilo
