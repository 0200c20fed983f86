// The value slider in a headless window: its items and geometry.

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/widget_window.h"
#include "ui/widgets/value_slider.h"

namespace vexilo {
namespace {

using toolkit::LogicalRect;

struct Appearance : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    ValueSlider width_slider;

    static toolkit::TreeDeclaration declaration()
    {
        return toolkit::item<&Appearance::window>({ toolkit::widget<&Appearance::width_slider>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 400, 100);
        toolkit::set_geometry(width_slider, 20, 30, 200, 24);
        width_slider.minimum.set(0);
        width_slider.maximum.set(3);
        width_slider.value.set(1.5f);
    }
};

class ValueSliderTest : public ::testing::Test {
protected:
    testing::WidgetWindow<Appearance> w;
};

TEST_F(ValueSliderTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    struct Row {
        const char* name;
        std::uint32_t item;
        const toolkit::ItemKindOps* kind;
        LogicalRect rect; // relative to the item's parent
    };
    const Row rows[] = {
        { "width_slider", 0, &toolkit::FillRectangle::kind_ops, { 20, 30, 200, 24 } },
        { "width_slider.track", 1, &toolkit::BorderRectangle::kind_ops, { 0, 11, 200, 4 } },
        { "width_slider.fill", 2, &toolkit::BorderRectangle::kind_ops, { 0, 11, 100, 4 } },
        { "width_slider.thumb", 3, &toolkit::BorderRectangle::kind_ops, { 91, 3, 18, 18 } },
        { "width_slider.pointer_area", 4, &toolkit::TouchArea::kind_ops, { 0, 0, 200, 24 } },
        { "width_slider.focus_point", 5, &toolkit::FocusScope::kind_ops, { 100, 12, 0, 0 } },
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
    EXPECT_EQ(tables.widgets[0].item_count, 6u);
}

TEST_F(ValueSliderTest, DefaultsAreTheTypesOwn)
{
    ValueSlider fresh;
    EXPECT_EQ(fresh.height.get(), 26);
    EXPECT_TRUE(fresh.enabled.get());
    EXPECT_EQ(fresh.minimum.get(), 0);
    EXPECT_EQ(fresh.maximum.get(), 1);
    EXPECT_EQ(fresh.value.get(), 0);
}

} // namespace
} // namespace vexilo
