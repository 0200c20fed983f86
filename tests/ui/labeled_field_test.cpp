// The labelled field in a headless window: its items and geometry.

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/widget_window.h"
#include "ui/widgets/labeled_field.h"

namespace vexilo {
namespace {

using toolkit::LogicalRect;

struct Form : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    LabeledField url_field;
    LabeledField key_field;

    static toolkit::TreeDeclaration declaration()
    {
        using toolkit::widget;
        return toolkit::item<&Form::window>({ widget<&Form::url_field>(), widget<&Form::key_field>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 400, 120);
        toolkit::set_geometry(url_field, 10, 10, 241.33333f, 32);
        url_field.placeholder.set("https://api.example.com/v1");
        toolkit::set_geometry(key_field, 10, 60, 241.33333f, 32);
        key_field.placeholder.set("sk-...");
        key_field.input_type.set(toolkit::InputType::password);
    }
};

class LabeledFieldTest : public ::testing::Test {
protected:
    testing::WidgetWindow<Form> w;
};

TEST_F(LabeledFieldTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    struct Row {
        const char* name;
        std::uint32_t item;
        const toolkit::ItemKindOps* kind;
        LogicalRect rect; // relative to the item's parent
    };
    const Row rows[] = {
        { "url_field", 0, &toolkit::BorderRectangle::kind_ops, { 10, 10, 241.33333f, 32 } },
        { "url_field.content_clip", 1, &toolkit::Clip::kind_ops, { 0, 0, 241.33333f, 32 } },
        { "url_field.text_input", 2, &toolkit::TextInput::kind_ops, { 10, 0, 241.33333f - 20, 32 } },
        { "url_field.placeholder_switch", 3, &toolkit::Clip::kind_ops, { 0, 0, 0, 0 } },
        { "url_field.placeholder_text", 4, &toolkit::Text::kind_ops, { 10, 0, 241.33333f - 20, 32 } },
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
    const std::uint32_t clip = w.node("url_field.content_clip");
    EXPECT_EQ(tables.nodes[w.node("url_field")].child_count, 1u);
    EXPECT_EQ(tables.nodes[clip].child_count, 2u);
    EXPECT_EQ(tables.nodes[w.node("url_field.placeholder_switch")].child_count, 1u);
    EXPECT_EQ(tables.nodes[w.node("url_field.text_input")].parent, clip);
    EXPECT_EQ(tables.nodes[w.node("url_field.placeholder_text")].parent, w.node("url_field.placeholder_switch"));
    EXPECT_EQ(tables.widgets.size(), 2u);
    EXPECT_EQ(tables.widgets[1].item_count, 5u);
    EXPECT_EQ(&w.host->url_field.text, &w.host->url_field.text_input.text) << "the text is the input's own";
}

} // namespace
} // namespace vexilo
