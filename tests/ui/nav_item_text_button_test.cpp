// The navigation item and the text button in a headless window: their items and geometry, colours per
// pointer state in two themes as drawn, clicks (and the presses that are none), the text button's focus
// point taking the keyboard focus from a text field, and the accessibility answers of every item.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/theme_application.h"
#include "tests/ui/widget_window.h"
#include "ui/widgets/nav_item.h"
#include "ui/widgets/text_button.h"

namespace vexilo {
namespace {

using toolkit::AccessibleRole;
using toolkit::AccessibleStringProperty;
using toolkit::Brush;
using toolkit::Color;
using toolkit::LogicalPoint;
using toolkit::LogicalRect;
using toolkit::PointerButton;
using ColorOf = toolkit::Property<Color> Palette::*;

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
        close_button.danger.set(true);
        toolkit::set_geometry(field, 10, 60, 200, 24);
    }
};

constexpr LogicalPoint nowhere { 390, 110 };

enum class PointerState { rest, hover, pressed };

class NavItemTextButtonTest : public ::testing::Test {
protected:
    // Brings the named widget's pointer area into a state, from rest.
    void bring(const std::string& widget, PointerState state)
    {
        w.move_to(nowhere);
        if (state == PointerState::hover)
            w.hover(widget + ".pointer_area");
        if (state == PointerState::pressed)
            w.press(widget + ".pointer_area");
    }
    void let_go()
    {
        w.release_at(nowhere);
        w.move_to(nowhere);
    }
    Color palette_color(ColorOf color) const { return color ? (w.palette().*color).get() : Color::from_argb(0); }

    // The colour tables are checked in the default palette and after a theme change.
    static std::vector<int> themes() { return { -1, 3 }; }
    void use_theme(int theme)
    {
        if (theme >= 0)
            apply_palette(w.palette(), theme_palette(theme));
    }

    testing::WidgetWindow<TitleBar> w;
};

TEST_F(NavItemTextButtonTest, ItemsAreDeclaredInTreeOrderWithTheirGeometry)
{
    struct Row {
        const char* name;
        std::uint32_t item;
        LogicalRect rect; // relative to the item's parent
    };
    const Row rows[] = {
        { "settings_nav", 0, { 10, 10, 58, 24 } },
        { "settings_nav.pointer_area", 1, { 0, 0, 58, 24 } },
        { "settings_nav.label_text", 2, { 0, 0, 58, 24 } },
        { "close_button", 0, { 340, 10, 30, 24 } },
        { "close_button.pointer_area", 1, { 0, 0, 30, 24 } },
        { "close_button.focus_point", 2, { 15, 12, 0, 0 } },
        { "close_button.label_text", 3, { 0, 0, 30, 24 } },
    };
    const toolkit::ItemTreeTables& tables = w.host->tree_tables();
    toolkit::ComponentRef ref = w.rc.ref();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::uint32_t node = w.node(row.name);
        EXPECT_EQ(tables.owners[node].item, row.item);
        EXPECT_EQ(ref.ops->item_geometry(ref, node), row.rect);
    }
    EXPECT_EQ(tables.widgets[0].item_count, 3u);
    EXPECT_EQ(tables.widgets[2].item_count, 4u);
    EXPECT_EQ(ref.ops->item_ref(ref, w.node("close_button")).ops, &toolkit::BorderRectangle::kind_ops);
    EXPECT_EQ(ref.ops->item_ref(ref, w.node("close_button.focus_point")).ops, &toolkit::FocusScope::kind_ops);
}

TEST_F(NavItemTextButtonTest, NavItemColoursAndWeightPerStateFollowThePalette)
{
    struct Row {
        bool active;
        PointerState state;
        ColorOf fill; // null: fully transparent
        ColorOf label;
        int weight;
    };
    const Row rows[] = {
        { false, PointerState::rest, nullptr, &Palette::text, 600 },
        { false, PointerState::hover, &Palette::surface, &Palette::text, 600 },
        { false, PointerState::pressed, &Palette::surface_raised, &Palette::text, 600 },
        { true, PointerState::rest, nullptr, &Palette::title, 750 },
        { true, PointerState::hover, &Palette::surface, &Palette::title, 750 },
        { true, PointerState::pressed, &Palette::surface_raised, &Palette::title, 750 },
    };
    for (int theme : themes()) {
        use_theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message()
                         << "theme " << theme << ", active " << row.active << ", state " << int(row.state));
            w.host->settings_nav.active.set(row.active);
            bring("settings_nav", row.state);
            w.draw();
            auto fill = w.rectangle_of("settings_nav");
            auto label = w.text_of("settings_nav.label_text");
            ASSERT_TRUE(fill && label);
            EXPECT_EQ(fill->fill, Brush(palette_color(row.fill)));
            EXPECT_EQ(fill->border_width, 0);
            EXPECT_EQ(fill->radii, toolkit::CornerRadii::all(4));
            EXPECT_EQ(label->text.text, "Settings");
            EXPECT_EQ(label->text.color, Brush(palette_color(row.label)));
            EXPECT_EQ(label->text.font.weight, row.weight);
            EXPECT_EQ(label->text.font.size, 12);
            EXPECT_EQ(label->text.horizontal, toolkit::TextHorizontalAlignment::center);
            EXPECT_EQ(label->text.vertical, toolkit::TextVerticalAlignment::center);
            let_go();
        }
    }
}

TEST_F(NavItemTextButtonTest, TextButtonColoursPerStateWithAndWithoutDangerFollowThePalette)
{
    struct Row {
        const char* button;
        PointerState state;
        ColorOf fill; // null: fully transparent
        ColorOf label;
    };
    const Row rows[] = {
        { "minimise_button", PointerState::rest, nullptr, &Palette::text },
        { "minimise_button", PointerState::hover, &Palette::surface, &Palette::text },
        { "minimise_button", PointerState::pressed, &Palette::surface_raised, &Palette::text },
        { "close_button", PointerState::rest, nullptr, &Palette::text },
        { "close_button", PointerState::hover, &Palette::danger, &Palette::background },
        { "close_button", PointerState::pressed, &Palette::surface_raised, &Palette::background },
    };
    for (int theme : themes()) {
        use_theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message()
                         << "theme " << theme << ", " << row.button << ", state " << int(row.state));
            bring(row.button, row.state);
            w.draw();
            auto fill = w.rectangle_of(row.button);
            auto label = w.text_of(std::string(row.button) + ".label_text");
            ASSERT_TRUE(fill && label);
            EXPECT_EQ(fill->fill, Brush(palette_color(row.fill)));
            EXPECT_EQ(fill->border_width, 0);
            EXPECT_EQ(fill->radii, toolkit::CornerRadii::all(3));
            EXPECT_EQ(label->text.color, Brush(palette_color(row.label)));
            EXPECT_EQ(label->text.font.weight, 700);
            EXPECT_EQ(label->text.font.size, 15);
            EXPECT_EQ(label->text.horizontal, toolkit::TextHorizontalAlignment::center);
            let_go();
        }
    }
}

TEST_F(NavItemTextButtonTest, TheThemesDiffer)
{
    const Color before = w.palette().surface.get();
    use_theme(themes().back());
    EXPECT_NE(w.palette().surface.get(), before) << "the second theme must change what the tables check";
}

TEST_F(NavItemTextButtonTest, OnlyALeftPressAndReleaseInsideIsAClick)
{
    for (const char* widget : { "settings_nav", "close_button" }) {
        SCOPED_TRACE(widget);
        int clicks = 0;
        auto count = [&] { ++clicks; };
        w.host->settings_nav.clicked.set_handler(count);
        w.host->close_button.clicked.set_handler(count);
        const std::string area = std::string(widget) + ".pointer_area";

        ASSERT_TRUE(w.driver().click(area));
        EXPECT_EQ(clicks, 1);

        w.press(area);
        w.move_to(nowhere); // dragged off while held
        w.release_at(nowhere);
        EXPECT_EQ(clicks, 1) << "a press dragged out and released outside is no click";

        w.press(area);
        w.move_to(nowhere);
        w.hover(area); // back inside before the release
        w.release_at(w.centre_of(area));
        EXPECT_EQ(clicks, 2);

        for (PointerButton button : { PointerButton::right, PointerButton::middle })
            ASSERT_TRUE(w.driver().click(area, button));
        EXPECT_EQ(clicks, 2) << "other buttons do nothing";
    }
    EXPECT_EQ(w.host->settings_nav.label.get(), "Settings") << "a click changes none of the widget's properties";
    EXPECT_FALSE(w.host->settings_nav.active.get());
}

TEST_F(NavItemTextButtonTest, ALeftPressOnTheTextButtonTakesTheFocusBeforeTheClick)
{
    toolkit::Window& window = w.window();
    const std::uint32_t field = w.node("field");
    ASSERT_TRUE(w.driver().click("field"));
    ASSERT_EQ(window.focus_item(), field);

    ASSERT_TRUE(w.driver().click("settings_nav.pointer_area"));
    EXPECT_EQ(window.focus_item(), field) << "the navigation item takes no focus";
    ASSERT_TRUE(w.driver().click("close_button.pointer_area", PointerButton::right));
    EXPECT_EQ(window.focus_item(), field) << "a right press moves no focus";

    std::optional<std::uint32_t> focus_at_click;
    w.host->close_button.clicked.set_handler([&] { focus_at_click = window.focus_item(); });
    w.press("close_button.pointer_area");
    EXPECT_EQ(window.focus_item(), w.node("close_button.focus_point")) << "on the press";
    EXPECT_FALSE(w.host->field.has_focus.get());
    EXPECT_FALSE(focus_at_click);
    w.release_at(w.centre_of("close_button.pointer_area"));
    EXPECT_EQ(focus_at_click, w.node("close_button.focus_point"));
}

TEST_F(NavItemTextButtonTest, NeitherWidgetTakesKeysOrTabStops)
{
    int clicks = 0;
    w.host->minimise_button.clicked.set_handler([&] { ++clicks; });
    w.press("minimise_button.pointer_area");
    w.release_at(nowhere);
    const std::uint32_t focus_point = w.node("minimise_button.focus_point");
    ASSERT_EQ(w.window().focus_item(), focus_point);
    for (const char* key : { toolkit::keys::enter, " ", "a" })
        w.driver().press_key(key);
    EXPECT_EQ(clicks, 0);

    ASSERT_TRUE(w.driver().click("field"));
    for (int i = 0; i < 3; ++i) {
        w.driver().press_key(toolkit::keys::tab);
        EXPECT_EQ(w.window().focus_item(), w.node("field")) << "Tab finds no other stop";
    }
}

TEST_F(NavItemTextButtonTest, OnlyTheLabelItemIsAccessibleWithTheLabel)
{
    w.host->close_button.label.set("Close");
    struct Row {
        const char* name;
        std::optional<std::string> label; // none: role none and no strings
    };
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
    w.host->close_button.clicked.set_handler([&] { ++clicks; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::uint32_t node = w.node(row.name);
        EXPECT_EQ(w.role(node), row.label ? AccessibleRole::text : AccessibleRole::none);
        for (int kind = 0; kind <= int(AccessibleStringProperty::expanded); ++kind) {
            auto property = AccessibleStringProperty(kind);
            bool answered = row.label && property == AccessibleStringProperty::label;
            EXPECT_EQ(w.string(node, property), answered ? row.label : std::nullopt) << kind;
        }
        EXPECT_TRUE(w.supported_actions(node).empty());
        w.accessibility_action(node, toolkit::AccessibilityAction::default_action);
    }
    EXPECT_EQ(clicks, 0) << "an accessibility action does nothing";
    w.host->settings_nav.active.set(true);
    EXPECT_EQ(w.string(w.node("settings_nav.label_text"), AccessibleStringProperty::label), "Settings");
    EXPECT_EQ(w.string(w.node("settings_nav.label_text"), AccessibleStringProperty::checked), std::nullopt)
        << "whether it is active is not reported";
}

} // namespace
} // namespace vexilo
