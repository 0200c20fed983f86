// The language option and the theme card in a headless window: their items and geometry, colours and
// weights per state as drawn (in two themes, the cards keeping their own colours), clicks and the presses
// that are none, the focus taken on the press, no keys or Tab stops, and the accessibility answers of
// every item.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/widget_window.h"
#include "ui/widgets/language_option.h"
#include "ui/widgets/theme_card.h"

namespace vexilo {
namespace {

using testing::ColorOf;
using testing::PointerState;
using toolkit::Brush;
using toolkit::Color;
using toolkit::LogicalPoint;

// A card's own colours, unlike any palette's.
constexpr Color nord_swatch = Color::from_rgb(0x88c0d0);
constexpr Color nord_background = Color::from_rgb(0x2e3440);
// Unlike the swatch, the background and the text colour too, so a row that expects the hover
// border cannot pass with the swatch-coloured border of a selected card.
constexpr Color nord_hover_border = Color::from_rgb(0x81a1c1);
constexpr Color nord_text = Color::from_rgb(0xeceff4);

// Host tree for the tests: two instances of both widgets, so that one is checked while a sibling
// of the same type sits beside it, and a text field that can hold the keyboard focus. Tests
// address items by member path, such as "nord_card.swatch", so renaming a member here means
// changing the strings in the tests as well.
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
        // The field is declared last, after the four widgets, and is a plain item: it does not
        // count in the widget table, whose size a test expects to be 4.
        return item<&Chooser::window>({ widget<&Chooser::english_option>(), widget<&Chooser::french_option>(),
                                        widget<&Chooser::nord_card>(), widget<&Chooser::mint_card>(),
                                        item<&Chooser::field>() });
    }

    // Gives the items their geometry and the widgets their start values. `selected` and `modified`
    // are left at their defaults here; a test that depends on them sets them itself.
    void place()
    {
        toolkit::set_geometry(window, 0, 0, 500, 200);
        // The fractional width makes the derived sizes fractional too: the declaration test
        // expects the same row's label to be 241.33333 - 36, about 205.33 wide, so a layout that
        // rounded to whole units would fail.
        toolkit::set_geometry(english_option, 10, 10, 241.33333f, 32);
        english_option.label.set("English");
        // The row starts at 42, the English row's 10 plus its 32, so the two touch without
        // overlapping. It is given a height of 20, yet the declaration test expects 32, with the
        // focus point at 16, half of the kept height and not of the given one.
        toolkit::set_geometry(french_option, 10, 42, 241.33333f, 20); // the row keeps its own height
        french_option.label.set("French");
        toolkit::set_geometry(nord_card, 260, 10, 118.666664f, 30);
        nord_card.label.set("Nord");
        // The card's colours are properties set from outside, one by one. The Mint card gets a
        // label and no colours, so the colour tests use the Nord card.
        nord_card.swatch_color.set(nord_swatch);
        nord_card.card_background.set(nord_background);
        nord_card.hover_border_color.set(nord_hover_border);
        nord_card.text_color.set(nord_text);
        toolkit::set_geometry(mint_card, 260, 50, 118.666664f, 30);
        mint_card.label.set("Mint");
        toolkit::set_geometry(field, 10, 150, 200, 24);
    }
};

// A point inside the 500 by 200 window that no widget and no field covers: the cards end near x
// 378.7 and the field ends at x 210, y 174. Moving or enlarging an item in place() must keep this
// corner free.
constexpr LogicalPoint nowhere { 490, 190 };

// GoogleTest builds a new fixture object for each test, so the flags, handlers, focus and theme
// that one test sets do not reach the next.
class LanguageOptionThemeCardTest : public ::testing::Test {
protected:
    testing::WidgetWindow<Chooser> w { nowhere };
};

TEST_F(LanguageOptionThemeCardTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    // A row holds the item's name, its index within its widget, its kind, and x, y, width and
    // height. A widget's root is placed in the window, its inner items within the widget. The
    // focus point has no size and sits at the centre: 241.33333 / 2 and 32 / 2 = 16. The option's
    // label starts at 24 and is 36 narrower than the row, which leaves 12 free on the right; the
    // card's starts at 22 and is 28 narrower, which leaves 6.
    const testing::DeclaredItem items[] = {
        { "french_option", 0, &toolkit::BorderRectangle::kind_ops, { 10, 42, 241.33333f, 32 } },
        { "french_option.pointer_area", 1, &toolkit::TouchArea::kind_ops, { 0, 0, 241.33333f, 32 } },
        { "french_option.focus_point", 2, &toolkit::FocusScope::kind_ops, { 241.33333f / 2, 16, 0, 0 } },
        { "french_option.marker", 3, &toolkit::BorderRectangle::kind_ops, { 8, 8, 5, 16 } },
        { "french_option.label_text", 4, &toolkit::Text::kind_ops, { 24, 5, 241.33333f - 36, 22 } },
        { "nord_card", 0, &toolkit::BorderRectangle::kind_ops, { 260, 10, 118.666664f, 30 } },
        { "nord_card.pointer_area", 1, &toolkit::TouchArea::kind_ops, { 0, 0, 118.666664f, 30 } },
        { "nord_card.focus_point", 2, &toolkit::FocusScope::kind_ops, { 118.666664f / 2, 15, 0, 0 } },
        { "nord_card.swatch", 3, &toolkit::BorderRectangle::kind_ops, { 8, 8, 8, 14 } },
        { "nord_card.label_text", 4, &toolkit::Text::kind_ops, { 22, 0, 118.666664f - 28, 30 } },
    };
    w.expect_declared(items);
    const toolkit::ItemTreeTables& tables = w.host->tree_tables();
    // Both widget types have the same five items: root, pointer area, focus point, marker or
    // swatch, and label. One check therefore fits the four instances, including the two that the
    // table above leaves out.
    for (const toolkit::WidgetInstance& instance : tables.widgets)
        EXPECT_EQ(instance.item_count, 5u);
    EXPECT_EQ(tables.widgets.size(), 4u);
}

TEST_F(LanguageOptionThemeCardTest, LanguageOptionColoursAndWeightPerStateFollowThePalette)
{
    // One combination of flags and pointer state with the look expected for it. The colours are
    // named as palette members and not as values, so that one table serves both themes: they are
    // looked up after the theme has been switched.
    struct Row {
        bool selected, modified;
        PointerState state;
        ColorOf row_fill; // null: fully transparent
        ColorOf marker;   // null: fully transparent
        ColorOf label;
        int weight;
    };
    // Selection outranks the pointer: a selected row keeps `surface_raised` under hover and press,
    // while an unselected one goes from transparent to `surface` for both. The weight is not a
    // plain sum: 400 becomes 700 for modified or for selected alone, but 800 for the two together.
    const Row rows[] = {
        { false, false, PointerState::rest, nullptr, nullptr, &Palette::text_muted, 400 },
        { false, false, PointerState::hover, &Palette::surface, nullptr, &Palette::text_muted, 400 },
        { false, false, PointerState::pressed, &Palette::surface, nullptr, &Palette::text_muted, 400 },
        { false, true, PointerState::rest, nullptr, nullptr, &Palette::text_muted, 700 },
        { true, false, PointerState::rest, &Palette::surface_raised, &Palette::accent, &Palette::text, 700 },
        { true, false, PointerState::hover, &Palette::surface_raised, &Palette::accent, &Palette::text, 700 },
        { true, true, PointerState::pressed, &Palette::surface_raised, &Palette::accent, &Palette::text, 800 },
    };
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << "theme " << theme << ", selected " << row.selected << ", modified "
                                              << row.modified << ", state " << int(row.state));
            LanguageOption& option = w.host->english_option;
            // Both flags are set for each row, even to false, because the same option is reused
            // and would otherwise keep the values of the row before.
            option.selected.set(row.selected);
            option.modified.set(row.modified);
            // The pointer state has to be in place before the drawing, since the checks below read
            // what was drawn and not the widget's properties.
            w.bring("english_option", row.state);
            w.draw();
            auto fill = w.rectangle_of("english_option");
            auto marker = w.rectangle_of("english_option.marker");
            auto label = w.text_of("english_option.label_text");
            // A failed ASSERT leaves the test body at once, so the lines below do not dereference
            // an item that was not drawn.
            ASSERT_TRUE(fill && marker && label);
            EXPECT_EQ(fill->fill, w.brush(row.row_fill));
            EXPECT_EQ(fill->border_width, 0);
            EXPECT_EQ(fill->radii, toolkit::CornerRadii::all(6));
            EXPECT_EQ(marker->fill, w.brush(row.marker)) << "an invisible marker keeps its place";
            EXPECT_EQ(marker->radii, toolkit::CornerRadii::all(2));
            EXPECT_EQ(label->text.text, "English");
            EXPECT_EQ(label->text.color, w.brush(row.label));
            EXPECT_EQ(label->text.font.weight, row.weight);
            EXPECT_EQ(label->text.font.size, 13);
            EXPECT_EQ(label->text.horizontal, toolkit::TextHorizontalAlignment::left);
            EXPECT_EQ(label->text.vertical, toolkit::TextVerticalAlignment::center);
            EXPECT_EQ(label->text.wrap, toolkit::TextWrap::no_wrap);
            // Ends the pointer state that bring() set up, so that a press from this row is not
            // carried into the next one.
            w.let_go();
        }
    }
}

TEST_F(LanguageOptionThemeCardTest, ThemeCardKeepsItsOwnColoursAndTakesOnlyPressAndRestBorderFromThePalette)
{
    // An empty colour stands for the palette's, which depends on the theme; a colour that is given
    // must be drawn unchanged in both themes.
    struct Row {
        bool selected, modified;
        PointerState state;
        std::optional<Color> fill;   // none: Palette::surface_raised
        std::optional<Color> border; // none: Palette::border
        float border_width;
        int weight;
    };
    // A press changes the fill and hover changes the border, but a selected card keeps its
    // swatch-coloured border of width 2 in each state listed. Here the weight does add up: 700,
    // plus 100 for modified and 100 for selected, so 900 with both, unlike the language option.
    const Row rows[] = {
        { false, false, PointerState::rest, nord_background, std::nullopt, 1, 700 },
        { false, false, PointerState::hover, nord_background, nord_hover_border, 1, 700 },
        { false, false, PointerState::pressed, std::nullopt, nord_hover_border, 1, 700 },
        { false, true, PointerState::rest, nord_background, std::nullopt, 1, 800 },
        { true, false, PointerState::rest, nord_background, nord_swatch, 2, 800 },
        { true, false, PointerState::hover, nord_background, nord_swatch, 2, 800 },
        { true, true, PointerState::pressed, std::nullopt, nord_swatch, 2, 900 },
    };
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << "theme " << theme << ", selected " << row.selected << ", modified "
                                              << row.modified << ", state " << int(row.state));
            ThemeCard& card = w.host->nord_card;
            card.selected.set(row.selected);
            card.modified.set(row.modified);
            w.bring("nord_card", row.state);
            w.draw();
            auto body = w.rectangle_of("nord_card");
            auto swatch = w.rectangle_of("nord_card.swatch");
            auto name = w.text_of("nord_card.label_text");
            ASSERT_TRUE(body && swatch && name);
            // value_or() fills the gap with the theme now in use: the pressed rows compare with
            // that theme's `surface_raised`, the others with `nord_background` whatever the theme.
            EXPECT_EQ(body->fill, Brush(row.fill.value_or(w.palette().surface_raised.get())));
            EXPECT_EQ(body->border, Brush(row.border.value_or(w.palette().border.get())));
            EXPECT_EQ(body->border_width, row.border_width);
            EXPECT_EQ(body->radii, toolkit::CornerRadii::all(6));
            EXPECT_EQ(swatch->fill, Brush(nord_swatch));
            EXPECT_EQ(swatch->border_width, 0);
            EXPECT_EQ(swatch->radii, toolkit::CornerRadii::all(3));
            EXPECT_EQ(name->text.text, "Nord");
            EXPECT_EQ(name->text.color, Brush(nord_text));
            EXPECT_EQ(name->text.font.weight, row.weight);
            EXPECT_EQ(name->text.font.size, 12);
            EXPECT_EQ(name->text.horizontal, toolkit::TextHorizontalAlignment::left);
            EXPECT_EQ(name->text.vertical, toolkit::TextVerticalAlignment::center);
            EXPECT_EQ(name->text.wrap, toolkit::TextWrap::no_wrap);
            w.let_go();
        }
    }
}

TEST_F(LanguageOptionThemeCardTest, TheThemesDiffer)
{
    // The colours are copied before the theme is switched; read afterwards, they would be compared
    // with themselves. Without this test the tables could run twice on equal colours and prove
    // nothing about following the palette.
    const Color surface = w.palette().surface.get(), border = w.palette().border.get();
    w.use_theme(testing::tested_themes.back());
    EXPECT_NE(w.palette().surface.get(), surface) << "the second theme must change what the tables check";
    EXPECT_NE(w.palette().border.get(), border);
}

TEST_F(LanguageOptionThemeCardTest, OnlyALeftPressAndReleaseInsideIsAClickAndItChangesNothing)
{
    // The counter lives for one pass, so both handlers are set again in each pass to count into
    // the new one. Both widgets share it, so a click reported by the wrong widget is counted as
    // well.
    for (const char* widget : { "english_option", "nord_card" }) {
        SCOPED_TRACE(widget);
        int clicks = 0;
        auto count = [&] { ++clicks; };
        w.host->english_option.clicked.set_handler(count);
        w.host->nord_card.clicked.set_handler(count);
        w.expect_only_left_clicks_inside(std::string(widget) + ".pointer_area", clicks);
    }
    EXPECT_FALSE(w.host->english_option.selected.get()) << "choosing is the window's handler's business";
    EXPECT_FALSE(w.host->nord_card.selected.get());

    int clicks = 0;
    // Selected before the click, to show that a click on the chosen entry is neither swallowed nor
    // turns the choice off.
    w.host->french_option.selected.set(true);
    w.host->french_option.clicked.set_handler([&] { ++clicks; });
    ASSERT_TRUE(w.driver().click("french_option.pointer_area"));
    EXPECT_EQ(clicks, 1) << "the chosen entry still reports its click";
    EXPECT_TRUE(w.host->french_option.selected.get());
}

TEST_F(LanguageOptionThemeCardTest, ALeftPressTakesTheFocusBeforeTheClick)
{
    // Starts empty, so a click handler that never ran cannot be mistaken for one that saw the
    // right focus.
    std::optional<std::uint32_t> focus_at_click;
    // The focus is read inside the handler, at the moment of the click. Read after the click, it
    // could not tell a focus taken on the press from one taken later.
    w.host->english_option.clicked.set_handler([&] { focus_at_click = w.window().focus_item(); });
    w.host->nord_card.clicked.set_handler([&] { focus_at_click = w.window().focus_item(); });
    for (const char* widget : { "english_option", "nord_card" })
        w.expect_left_press_takes_focus(widget, "field", focus_at_click);
}

TEST_F(LanguageOptionThemeCardTest, NeitherWidgetTakesKeysOrTabStops)
{
    int clicks = 0;
    // Keys have no handler of their own to watch, so a key that activated a widget would show up
    // as a click.
    w.host->english_option.clicked.set_handler([&] { ++clicks; });
    w.host->nord_card.clicked.set_handler([&] { ++clicks; });
    for (const char* widget : { "english_option", "nord_card" })
        w.press_keys_on(widget);
    EXPECT_EQ(clicks, 0);
    // The focus points can take the focus on a press but are not Tab stops, so Tab has to leave
    // the focus in the field.
    w.expect_tab_stays_in("field");
}

TEST_F(LanguageOptionThemeCardTest, OnlyTheLabelItemIsAccessibleWithTheLabel)
{
    // One widget is selected and the other modified, so that either state would appear as an extra
    // answer if the widget reported it.
    w.host->english_option.selected.set(true);
    w.host->nord_card.modified.set(true);
    // These items must answer with no label, the roots among them: a bridge that found the label
    // on the root as well would read the name twice.
    const std::vector<std::string> items[] = {
        { "english_option", "english_option.pointer_area", "english_option.focus_point", "english_option.marker" },
        { "nord_card", "nord_card.pointer_area", "nord_card.focus_point", "nord_card.swatch" },
    };
    struct Labelled {
        const char* name;
        const char* label;
    };
    const Labelled labelled[] = { { "english_option.label_text", "English" }, { "nord_card.label_text", "Nord" } };
    int clicks = 0;
    // Counted because the questions below include trying actions; an action that reached a widget
    // would raise its click.
    w.host->english_option.clicked.set_handler([&] { ++clicks; });
    w.host->nord_card.clicked.set_handler([&] { ++clicks; });
    for (const auto& group : items)
        for (const std::string& name : group)
            w.expect_accessible(name, testing::label_only(std::nullopt));
    for (const Labelled& item : labelled)
        w.expect_accessible(item.name, testing::label_only(item.label));
    EXPECT_EQ(clicks, 0) << "an accessibility action does nothing";
}

} // namespace
} // namespace vexilo
