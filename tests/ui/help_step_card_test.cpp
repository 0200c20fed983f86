// The help step card in a headless window: its items and geometry, its looks in two themes with the
// accent from the palette or bound to another colour, the badge's fixed translucency, no pointer or
// keyboard behaviour, and the accessibility answers of every item.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/widget_window.h"
#include "ui/widgets/help_step_card.h"

namespace vexilo {
namespace {

using toolkit::Brush;
using toolkit::Color;
using toolkit::CornerRadii;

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
        issues_card.body.set("No panel?\nCheck that the overlay is enabled.");
        toolkit::assign(issues_card.accent, [this] { return globals->palette->danger.get(); });
    }
};

class HelpStepCardTest : public ::testing::Test {
protected:
    testing::WidgetWindow<Guide> w;
};

TEST_F(HelpStepCardTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    const testing::DeclaredItem items[] = {
        { "quick_start_card", 0, &toolkit::BorderRectangle::kind_ops, { 20, 10, 459, 174 } },
        { "quick_start_card.strip", 1, &toolkit::CornerRectangle::kind_ops, { 0, 0, 4, 174 } },
        { "quick_start_card.badge", 2, &toolkit::BorderRectangle::kind_ops, { 18, 16, 28, 28 } },
        { "quick_start_card.title_text", 3, &toolkit::Text::kind_ops, { 56, 16, 385, 28 } },
        { "quick_start_card.body_text", 4, &toolkit::WrappingText::kind_ops, { 18, 56, 423, 104 } },
        { "quick_start_card.number_text", 5, &toolkit::Text::kind_ops, { 0, 0, 28, 28 } },
        { "issues_card.body_text", 4, &toolkit::WrappingText::kind_ops, { 18, 56, 423, 122 } },
    };
    w.expect_declared(items);
    const toolkit::ItemTreeTables& tables = w.host->tree_tables();
    EXPECT_EQ(tables.nodes[w.node("quick_start_card")].child_count, 4u);
    EXPECT_EQ(tables.nodes[w.node("quick_start_card.number_text")].parent, w.node("quick_start_card.badge"));
    EXPECT_EQ(tables.widgets.size(), 2u);
    EXPECT_EQ(tables.widgets[0].item_count, 6u);
}

TEST_F(HelpStepCardTest, LooksFollowThePaletteAndTheAccentBinding)
{
    struct Row {
        const char* card;
        testing::ColorOf accent;
        float height;
        const char* title;
        const char* number;
    };
    const Row rows[] = {
        { "quick_start_card", &Palette::accent, 174, "Quick start", "01" }, // the default accent
        { "issues_card", &Palette::danger, 192, "Common issues", "04" },    // bound by the window
    };
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        const Palette& palette = w.palette();
        w.draw();
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << "theme " << theme << ", " << row.card);
            const std::string card_name = row.card;
            const Color accent = (palette.*row.accent).get();
            auto card = w.rectangle_of(card_name);
            auto strip = w.rectangle_of(card_name + ".strip");
            auto badge = w.rectangle_of(card_name + ".badge");
            auto title = w.text_of(card_name + ".title_text");
            auto body = w.text_of(card_name + ".body_text");
            auto number = w.text_of(card_name + ".number_text");
            ASSERT_TRUE(card && strip && badge && title && body && number);

            EXPECT_EQ(card->fill, Brush(palette.surface.get()));
            EXPECT_EQ(card->border, Brush(palette.border.get()));
            EXPECT_EQ(card->border_width, 1);
            EXPECT_EQ(card->radii, CornerRadii::all(9));

            EXPECT_EQ(strip->rect.height, row.height);
            EXPECT_EQ(strip->fill, Brush(accent));
            EXPECT_EQ(strip->border_width, 0);
            // The card's radius on the left, as far as the 4-pixel width allows; square on the right.
            EXPECT_EQ(strip->radii, (CornerRadii { 9, 0, 0, 9 }.clamped_to({ 4, row.height })));
            EXPECT_EQ(strip->radii.top_right, 0);

            EXPECT_EQ(badge->fill, Brush(accent.with_alpha(0.16f)));
            EXPECT_EQ(badge->border_width, 0);
            EXPECT_EQ(badge->radii, CornerRadii::all(6));

            EXPECT_EQ(title->text.text, row.title);
            EXPECT_EQ(title->text.color, Brush(palette.text.get()));
            EXPECT_EQ(title->text.font.size, 15);
            EXPECT_EQ(title->text.font.weight, 750);
            EXPECT_EQ(title->text.horizontal, toolkit::TextHorizontalAlignment::left);
            EXPECT_EQ(title->text.vertical, toolkit::TextVerticalAlignment::center);
            EXPECT_EQ(title->text.wrap, toolkit::TextWrap::no_wrap);

            EXPECT_EQ(body->text.color, Brush(palette.text_muted.get()));
            EXPECT_EQ(body->text.font.size, 13);
            EXPECT_EQ(body->text.font.weight, 400);
            EXPECT_EQ(body->text.horizontal, toolkit::TextHorizontalAlignment::left);
            EXPECT_EQ(body->text.vertical, toolkit::TextVerticalAlignment::top);
            EXPECT_EQ(body->text.wrap, toolkit::TextWrap::word_wrap);

            EXPECT_EQ(number->text.text, row.number);
            EXPECT_EQ(number->text.color, Brush(accent));
            EXPECT_EQ(number->text.font.size, 12);
            EXPECT_EQ(number->text.font.weight, 800);
            EXPECT_EQ(number->text.horizontal, toolkit::TextHorizontalAlignment::center);
            EXPECT_EQ(number->text.vertical, toolkit::TextVerticalAlignment::center);
        }
    }
}

TEST_F(HelpStepCardTest, TheBadgeKeepsItsTranslucencyWhateverTheAccentsAlpha)
{
    HelpStepCard& card = w.host->quick_start_card;
    for (std::uint32_t argb : { 0xff3366ccu, 0x803366ccu, 0x003366ccu }) {
        SCOPED_TRACE(argb);
        card.accent.set(Color::from_argb(argb));
        w.draw();
        auto badge = w.rectangle_of("quick_start_card.badge");
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->fill, Brush(Color::from_argb(0x293366ccu))) << "alpha 0.16 replaces the colour's own";
    }
}

TEST_F(HelpStepCardTest, TakesNoPointerInputAndNoFocus)
{
    toolkit::Window& window = w.window();
    for (const char* name : { "quick_start_card", "quick_start_card.badge", "quick_start_card.body_text" })
        ASSERT_TRUE(w.driver().click(name));
    EXPECT_FALSE(window.focus_item());
    w.driver().press_key(toolkit::keys::tab);
    EXPECT_FALSE(window.focus_item()) << "no Tab stop";
}

TEST_F(HelpStepCardTest, TitleBodyAndNumberAreTheAccessibleItems)
{
    struct Row {
        const char* name;
        std::optional<std::string> label; // none: role none and no strings
    };
    const Row rows[] = {
        { "issues_card", std::nullopt },
        { "issues_card.strip", std::nullopt },
        { "issues_card.badge", std::nullopt },
        { "issues_card.title_text", "Common issues" },
        { "issues_card.body_text", "No panel?\nCheck that the overlay is enabled." },
        { "issues_card.number_text", "04" },
    };
    for (const Row& row : rows)
        w.expect_accessible(row.name, testing::label_only(row.label));
}

} // namespace
} // namespace vexilo
