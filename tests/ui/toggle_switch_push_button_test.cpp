// The toggle switch and the push button in a headless window: their items and geometry.

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/widget_window.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/toggle_switch.h"

namespace vexilo {
namespace {

using toolkit::LogicalRect;

struct Section : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    ToggleSwitch overlay_toggle;
    ToggleSwitch stroke_toggle;
    PushButton engine_button;

    static toolkit::TreeDeclaration declaration()
    {
        using toolkit::widget;
        return toolkit::item<&Section::window>({ widget<&Section::overlay_toggle>(), widget<&Section::stroke_toggle>(),
                                                 widget<&Section::engine_button>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 400, 200);
        toolkit::set_geometry(overlay_toggle, 10, 10, 245.33333f, 99);
        overlay_toggle.label.set("Enable overlay");
        toolkit::set_geometry(stroke_toggle, 300, 10, 62, 0);
        toolkit::set_geometry(engine_button, 10, 60, 120, 32);
        engine_button.label.set("Google Translate");
    }
};

class ToggleSwitchPushButtonTest : public ::testing::Test {
protected:
    testing::WidgetWindow<Section> w;
};

TEST_F(ToggleSwitchPushButtonTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    struct Row {
        const char* name;
        std::uint32_t item;
        const toolkit::ItemKindOps* kind;
        LogicalRect rect; // relative to the item's parent
    };
    const Row rows[] = {
        { "overlay_toggle", 0, &toolkit::FillRectangle::kind_ops, { 10, 10, 245.33333f, 34 } },
        { "overlay_toggle.pointer_area", 1, &toolkit::TouchArea::kind_ops, { 0, 0, 245.33333f, 34 } },
        { "overlay_toggle.focus_point", 2, &toolkit::FocusScope::kind_ops, { 245.33333f / 2, 17, 0, 0 } },
        { "overlay_toggle.track", 3, &toolkit::BorderRectangle::kind_ops, { 0, 5, 48, 24 } },
        { "overlay_toggle.label_text", 4, &toolkit::Text::kind_ops, { 62, 6, 245.33333f - 62, 22 } },
        { "overlay_toggle.knob", 5, &toolkit::BorderRectangle::kind_ops, { 3, 3, 18, 18 } },
        { "overlay_toggle.dot", 6, &toolkit::BorderRectangle::kind_ops, { 30, 10, 4, 4 } },
        { "stroke_toggle", 0, &toolkit::FillRectangle::kind_ops, { 300, 10, 62, 34 } },
        { "stroke_toggle.pointer_area", 1, &toolkit::TouchArea::kind_ops, { 0, 0, 62, 34 } },
        { "stroke_toggle.label_text", 4, &toolkit::Text::kind_ops, { 62, 6, 0, 22 } },
        { "engine_button", 0, &toolkit::BorderRectangle::kind_ops, { 10, 60, 120, 32 } },
        { "engine_button.pointer_area", 1, &toolkit::TouchArea::kind_ops, { 0, 0, 120, 32 } },
        { "engine_button.focus_point", 2, &toolkit::FocusScope::kind_ops, { 60, 16, 0, 0 } },
        { "engine_button.label_text", 3, &toolkit::Text::kind_ops, { 0, 0, 120, 32 } },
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
    EXPECT_EQ(tables.widgets[0].item_count, 7u);
    EXPECT_EQ(tables.widgets[2].item_count, 4u);
    EXPECT_EQ(w.node("overlay_toggle.knob"), w.node("overlay_toggle.label_text") + 1)
        << "the track's children are numbered after the row's";
}

} // namespace
} // namespace vexilo
