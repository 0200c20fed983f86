// The navigation item and the text button in a headless window: their items and geometry, colours per
// pointer state in two themes as drawn, clicks (and the presses that are none), the text button's focus
// point taking the keyboard focus from a text field, and the accessibility answers of every item.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/widget_window.h"
#include "ui/widgets/nav_item.h"
#include "ui/widgets/text_button.h"

namespace vexilo {
namespace {

using testing::ColorOf;
using testing::PointerState;
using toolkit::AccessibleStringProperty;
using toolkit::Color;
using toolkit::LogicalPoint;

// Host tree with one navigation item, a plain and a danger text button, and a text field to hold
// the keyboard focus. The plain button is the counterpart that shows which colours come from
// `danger`.
struct TitleBar : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    NavItem settings_nav;
    TextButton minimise_button;
    TextButton close_button;
    toolkit::TextInput field;

    static toolkit::TreeDeclaration declaration()
    {
        using toolkit::item;
        using toolkit::widget;
        // The order matters beyond the drawing: the declaration test reads the widget table by
        // position, with the navigation item at 0 and the close button at 2.
        return item<&TitleBar::window>({ widget<&TitleBar::settings_nav>(), widget<&TitleBar::minimise_button>(),
                                         widget<&TitleBar::close_button>(), item<&TitleBar::field>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 400, 120);
        toolkit::set_geometry(settings_nav, 10, 10, 58, 24);
        settings_nav.label.set("Settings");
        toolkit::set_geometry(minimise_button, 300, 10, 34, 24);
        minimise_button.label.set("-");
        toolkit::set_geometry(close_button, 340, 10, 30, 24);
        close_button.label.set("x");
        // Set on this button alone and not changed by any test, so the colour table can stand for
        // "with danger" and "without" by the button's name.
        close_button.danger.set(true);
        toolkit::set_geometry(field, 10, 60, 200, 24);
    }
};

// Inside the 400 by 120 window but outside every item: the close button ends at x 370, y 34 and
// the field at x 210, y 84.
constexpr LogicalPoint nowhere { 390, 110 };

class NavItemTextButtonTest : public ::testing::Test {
protected:
    testing::WidgetWindow<TitleBar> w { nowhere };
};

TEST_F(NavItemTextButtonTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    // The label covers its whole widget, as its text is centred in it. The navigation item has no
    // focus point, so its label comes at index 2, while the text button's comes at 3, after a
    // focus point of no size at the centre: 30 / 2 = 15 and 24 / 2 = 12.
    const testing::DeclaredItem items[] = {
        { "settings_nav", 0, &toolkit::BorderRectangle::kind_ops, { 10, 10, 58, 24 } },
        { "settings_nav.pointer_area", 1, &toolkit::TouchArea::kind_ops, { 0, 0, 58, 24 } },
        { "settings_nav.label_text", 2, &toolkit::Text::kind_ops, { 0, 0, 58, 24 } },
        { "close_button", 0, &toolkit::BorderRectangle::kind_ops, { 340, 10, 30, 24 } },
        { "close_button.pointer_area", 1, &toolkit::TouchArea::kind_ops, { 0, 0, 30, 24 } },
        { "close_button.focus_point", 2, &toolkit::FocusScope::kind_ops, { 15, 12, 0, 0 } },
        { "close_button.label_text", 3, &toolkit::Text::kind_ops, { 0, 0, 30, 24 } },
    };
    w.expect_declared(items);
    const toolkit::ItemTreeTables& tables = w.host->tree_tables();
    // Three items against four: the difference is the text button's focus point.
    EXPECT_EQ(tables.widgets[0].item_count, 3u);
    EXPECT_EQ(tables.widgets[2].item_count, 4u);
}

TEST_F(NavItemTextButtonTest, NavItemColoursAndWeightPerStateFollowThePalette)
{
    // The colours are palette members, looked up after the theme is switched, so the rows hold for
    // both themes.
    struct Row {
        bool active;
        PointerState state;
        ColorOf fill; // null: fully transparent
        ColorOf label;
        int weight;
    };
    // The two inputs do not mix: the fill follows the pointer alone, and `active` changes just the
    // label, from `text` at 600 to `title` at 750. An active item at rest is therefore as
    // transparent as an inactive one.
    const Row rows[] = {
        { false, PointerState::rest, nullptr, &Palette::text, 600 },
        { false, PointerState::hover, &Palette::surface, &Palette::text, 600 },
        { false, PointerState::pressed, &Palette::surface_raised, &Palette::text, 600 },
        { true, PointerState::rest, nullptr, &Palette::title, 750 },
        { true, PointerState::hover, &Palette::surface, &Palette::title, 750 },
        { true, PointerState::pressed, &Palette::surface_raised, &Palette::title, 750 },
    };
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message()
                         << "theme " << theme << ", active " << row.active << ", state " << int(row.state));
            // Set for each row, as the item is reused and the second theme starts again with
            // inactive rows after the active ones.
            w.host->settings_nav.active.set(row.active);
            w.bring("settings_nav", row.state);
            w.draw();
            auto fill = w.rectangle_of("settings_nav");
            auto label = w.text_of("settings_nav.label_text");
            // Stops the test here if either item was not drawn, before the pointers to them are
            // used.
            ASSERT_TRUE(fill && label);
            EXPECT_EQ(fill->fill, w.brush(row.fill));
            EXPECT_EQ(fill->border_width, 0);
            EXPECT_EQ(fill->radii, toolkit::CornerRadii::all(4));
            EXPECT_EQ(label->text.text, "Settings");
            EXPECT_EQ(label->text.color, w.brush(row.label));
            EXPECT_EQ(label->text.font.weight, row.weight);
            EXPECT_EQ(label->text.font.size, 12);
            EXPECT_EQ(label->text.horizontal, toolkit::TextHorizontalAlignment::center);
            EXPECT_EQ(label->text.vertical, toolkit::TextVerticalAlignment::center);
            w.let_go();
        }
    }
}

TEST_F(NavItemTextButtonTest, TextButtonColoursPerStateWithAndWithoutDangerFollowThePalette)
{
    // There is no flag for danger in the row: it belongs to the button named, as place() set it.
    struct Row {
        const char* button;
        PointerState state;
        ColorOf fill; // null: fully transparent
        ColorOf label;
    };
    // Danger shows under the pointer and not at rest. On hover the close button gets the `danger`
    // fill with its label in `background`; when pressed, the fill is the same `surface_raised` as
    // on the plain button, but the label stays in `background`.
    const Row rows[] = {
        { "minimise_button", PointerState::rest, nullptr, &Palette::text },
        { "minimise_button", PointerState::hover, &Palette::surface, &Palette::text },
        { "minimise_button", PointerState::pressed, &Palette::surface_raised, &Palette::text },
        { "close_button", PointerState::rest, nullptr, &Palette::text },
        { "close_button", PointerState::hover, &Palette::danger, &Palette::background },
        { "close_button", PointerState::pressed, &Palette::surface_raised, &Palette::background },
    };
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message()
                         << "theme " << theme << ", " << row.button << ", state " << int(row.state));
            w.bring(row.button, row.state);
            w.draw();
            auto fill = w.rectangle_of(row.button);
            // Item names are paths, so "close_button" gives "close_button.label_text".
            auto label = w.text_of(std::string(row.button) + ".label_text");
            ASSERT_TRUE(fill && label);
            EXPECT_EQ(fill->fill, w.brush(row.fill));
            EXPECT_EQ(fill->border_width, 0);
            EXPECT_EQ(fill->radii, toolkit::CornerRadii::all(3));
            EXPECT_EQ(label->text.color, w.brush(row.label));
            // Weight and size stand here and not in the table because they are the same for both
            // buttons in each state.
            EXPECT_EQ(label->text.font.weight, 700);
            EXPECT_EQ(label->text.font.size, 15);
            EXPECT_EQ(label->text.horizontal, toolkit::TextHorizontalAlignment::center);
            w.let_go();
        }
    }
}

TEST_F(NavItemTextButtonTest, TheThemesDiffer)
{
    // Copied before the switch, so that two themes are compared and not one with itself.
    const Color before = w.palette().surface.get();
    w.use_theme(testing::tested_themes.back());
    EXPECT_NE(w.palette().surface.get(), before) << "the second theme must change what the tables check";
}

TEST_F(NavItemTextButtonTest, OnlyALeftPressAndReleaseInsideIsAClick)
{
    // Both handlers are set again in each pass, because the counter they refer to ends with the
    // pass. Sharing it between the widgets also catches a click that arrives at the wrong one.
    for (const char* widget : { "settings_nav", "close_button" }) {
        SCOPED_TRACE(widget);
        int clicks = 0;
        auto count = [&] { ++clicks; };
        w.host->settings_nav.clicked.set_handler(count);
        w.host->close_button.clicked.set_handler(count);
        w.expect_only_left_clicks_inside(std::string(widget) + ".pointer_area", clicks);
    }
    EXPECT_EQ(w.host->settings_nav.label.get(), "Settings") << "a click changes none of the widget's properties";
    EXPECT_FALSE(w.host->settings_nav.active.get());
}

TEST_F(NavItemTextButtonTest, ALeftPressOnTheTextButtonTakesTheFocusBeforeTheClick)
{
    toolkit::Window& window = w.window();
    // The focus is reported as an item's index in the tree, so the field's index is looked up once
    // for the comparison.
    const std::uint32_t field = w.node("field");
    // The field must have the focus first, or the click on the navigation item could not show that
    // it leaves the focus alone.
    ASSERT_TRUE(w.driver().click("field"));
    ASSERT_TRUE(w.driver().click("settings_nav.pointer_area"));
    EXPECT_EQ(window.focus_item(), field) << "the navigation item takes no focus";

    // Empty until the handler runs; it then holds the focus as it was at the click, which tells a
    // focus taken on the press from one taken after the click.
    std::optional<std::uint32_t> focus_at_click;
    w.host->close_button.clicked.set_handler([&] { focus_at_click = window.focus_item(); });
    w.expect_left_press_takes_focus("close_button", "field", focus_at_click);
}

TEST_F(NavItemTextButtonTest, NeitherWidgetTakesKeysOrTabStops)
{
    int clicks = 0;
    // A key that activated the button would be seen as a click.
    w.host->minimise_button.clicked.set_handler([&] { ++clicks; });
    w.press_keys_on("minimise_button");
    EXPECT_EQ(clicks, 0);
    // The text buttons accept the focus from a press but are passed over by Tab, so the focus
    // stays in the field.
    w.expect_tab_stays_in("field");
}

TEST_F(NavItemTextButtonTest, OnlyTheLabelItemIsAccessibleWithTheLabel)
{
    // Changed from the "x" of place(), so the answer expected below shows that the label is read
    // from the property as it is now.
    w.host->close_button.label.set("Close");
    struct Row {
        const char* name;
        std::optional<std::string> label; // none: role none and no strings
    };
    // In both widgets just the label item answers; the root, the pointer area and the focus point
    // stay silent, so the name is found once.
    const Row rows[] = {
        { "settings_nav", std::nullopt },
        { "settings_nav.pointer_area", std::nullopt },
        { "settings_nav.label_text", "Settings" },
        { "close_button", std::nullopt },
        { "close_button.pointer_area", std::nullopt },
        { "close_button.focus_point", std::nullopt },
        { "close_button.label_text", "Close" },
    };
    int clicks = 0;
    // The close button's clicks are counted because an action tried on one of its items could
    // raise one.
    w.host->close_button.clicked.set_handler([&] { ++clicks; });
    for (const Row& row : rows)
        w.expect_accessible(row.name, testing::label_only(row.label));
    EXPECT_EQ(clicks, 0) << "an accessibility action does nothing";
    // Set after the table, to show that turning active changes neither the label nor adds a
    // "checked" answer, although the colour and the weight drawn do change.
    w.host->settings_nav.active.set(true);
    EXPECT_EQ(w.string(w.node("settings_nav.label_text"), AccessibleStringProperty::label), "Settings");
    EXPECT_EQ(w.string(w.node("settings_nav.label_text"), AccessibleStringProperty::checked), std::nullopt)
        << "whether it is active is not reported";
}

} // namespace
} // namespace vexilo
