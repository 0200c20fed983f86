// The test field in a headless window: its items and geometry.

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/widget_window.h"
#include "ui/widgets/test_input.h"

namespace vexilo {
namespace {

using toolkit::LogicalRect;

struct Header : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    TestInput test_input;

    static toolkit::TreeDeclaration declaration()
    {
        return toolkit::item<&Header::window>({ toolkit::widget<&Header::test_input>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 700, 200);
        toolkit::set_geometry(test_input, 40, 44, 604, 62);
        test_input.placeholder.set("Type here to test");
    }
};

class TestInputTest : public ::testing::Test {
protected:
    testing::WidgetWindow<Header> w;
};

TEST_F(TestInputTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    struct Row {
        const char* name;
        std::uint32_t item;
        const toolkit::ItemKindOps* kind;
        LogicalRect rect; // relative to the item's parent
    };
    const Row rows[] = {
        { "test_input", 0, &toolkit::BorderRectangle::kind_ops, { 40, 44, 604, 62 } },
        { "test_input.content_clip", 1, &toolkit::Clip::kind_ops, { 0, 0, 604, 62 } },
        { "test_input.text_input", 2, &toolkit::TextInput::kind_ops, { 10, 8, 584, 46 } },
        { "test_input.placeholder_wrapper", 3, &toolkit::Clip::kind_ops, { 0, 0, 0, 0 } },
        { "test_input.placeholder_text", 4, &toolkit::Text::kind_ops, { 10, 8, 584, 46 } },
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
    EXPECT_EQ(tables.widgets[0].item_count, 5u);
}

} // namespace
} // namespace vexilo
