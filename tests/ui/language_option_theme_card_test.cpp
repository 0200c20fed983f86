// The language option and the theme card in a headless window: their items and geometry.

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/widget_window.h"
#include "ui/widgets/language_option.h"
#include "ui/widgets/theme_card.h"

namespace vexilo {
namespace {

using toolkit::LogicalRect;

struct Chooser : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    LanguageOption english_option;
    LanguageOption french_option;
    ThemeCard nord_card;
    ThemeCard mint_card;
    toolkit::TextInput field;

    static toolkit::TreeDeclaration declaration()
    {
        using toolkit::item;
        using toolkit::widget;
        return item<&Chooser::window>({ widget<&Chooser::english_option>(), widget<&Chooser::french_option>(),
                                        widget<&Chooser::nord_card>(), widget<&Chooser::mint_card>(),
                                        item<&Chooser::field>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 500, 200);
        toolkit::set_geometry(english_option, 10, 10, 241.33333f, 20); // the row keeps its own height
        english_option.label.set("English");
        toolkit::set_geometry(french_option, 10, 42, 241.33333f, 32);
        french_option.label.set("French");
        toolkit::set_geometry(nord_card, 260, 10, 118.666664f, 30);
        nord_card.label.set("Nord");
        toolkit::set_geometry(mint_card, 260, 50, 118.666664f, 30);
        mint_card.label.set("Mint");
        toolkit::set_geometry(field, 10, 150, 200, 24);
    }
};

class LanguageOptionThemeCardTest : public ::testing::Test {
protected:
    testing::WidgetWindow<Chooser> w;
};

TEST_F(LanguageOptionThemeCardTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    struct Row {
        const char* name;
        std::uint32_t item;
        const toolkit::ItemKindOps* kind;
        LogicalRect rect; // relative to the item's parent
    };
    const Row rows[] = {
        { "english_option", 0, &toolkit::BorderRectangle::kind_ops, { 10, 10, 241.33333f, 32 } },
        { "english_option.pointer_area", 1, &toolkit::TouchArea::kind_ops, { 0, 0, 241.33333f, 32 } },
        { "english_option.focus_point", 2, &toolkit::FocusScope::kind_ops, { 241.33333f / 2, 16, 0, 0 } },
        { "english_option.marker", 3, &toolkit::BorderRectangle::kind_ops, { 8, 8, 5, 16 } },
        { "english_option.label_text", 4, &toolkit::Text::kind_ops, { 24, 5, 241.33333f - 36, 22 } },
        { "nord_card", 0, &toolkit::BorderRectangle::kind_ops, { 260, 10, 118.666664f, 30 } },
        { "nord_card.pointer_area", 1, &toolkit::TouchArea::kind_ops, { 0, 0, 118.666664f, 30 } },
        { "nord_card.focus_point", 2, &toolkit::FocusScope::kind_ops, { 118.666664f / 2, 15, 0, 0 } },
        { "nord_card.swatch", 3, &toolkit::BorderRectangle::kind_ops, { 8, 8, 8, 14 } },
        { "nord_card.name_text", 4, &toolkit::Text::kind_ops, { 22, 0, 118.666664f - 28, 30 } },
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
    for (const toolkit::WidgetInstance& instance : tables.widgets)
        EXPECT_EQ(instance.item_count, 5u);
    EXPECT_EQ(tables.widgets.size(), 4u);
}

} // namespace
} // namespace vexilo
