// The toggle switch and the push button in a headless window: their items and geometry, colours per state
// in two themes as drawn, the knob's and the dot's positions, label weights, clicks (and the presses that
// are none), the focus taken from a text field on the press, no keys or Tab stops, and the accessibility
// answers of every item.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/widget_window.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/toggle_switch.h"

namespace vexilo {
namespace {

using testing::ColorOf;
using testing::PointerState;
using toolkit::LogicalPoint;

// Puts two toggle switches, a push button and a plain text input into one headless window and
// checks how the first two kinds look and respond. The host struct declares the tree and geometry,
// and the fixture owns a window for each test. The drawing tests set a property, bring the pointer
// into a state, draw, compare with a table of expected palette entries and let go again. The input
// tests install callbacks, send clicks or keys and count what was raised. The text input serves as
// the holder of the focus that the widgets take or leave alone.
struct Section : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    ToggleSwitch overlay_toggle;
    ToggleSwitch stroke_toggle;
    PushButton engine_button;
    toolkit::TextInput field;

    static toolkit::TreeDeclaration declaration()
    {
        using toolkit::widget;
        return toolkit::item<&Section::window>({ widget<&Section::overlay_toggle>(), widget<&Section::stroke_toggle>(),
                                                 widget<&Section::engine_button>(), toolkit::item<&Section::field>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 400, 200);
        // The height of 99 is deliberately not the one expected later: the switch is declared 34
        // high whatever is set here, and the 0 given to the second switch ends up as 34 too.
        toolkit::set_geometry(overlay_toggle, 10, 10, 245.33333f, 99);
        overlay_toggle.label.set("Enable overlay");
        // A width of 62 is just where the label begins, so this switch has a label of zero width.
        toolkit::set_geometry(stroke_toggle, 300, 10, 62, 0);
        toolkit::set_geometry(engine_button, 10, 60, 120, 32);
        engine_button.label.set("Google Translate");
        toolkit::set_geometry(field, 10, 120, 200, 24);
    }
};

// Inside the 400 by 200 window but outside all four widgets, so a pointer here hovers over none of
// them.
constexpr LogicalPoint nowhere { 390, 190 };

class ToggleSwitchPushButtonTest : public ::testing::Test {
protected:
    testing::WidgetWindow<Section> w { nowhere };
};

TEST_F(ToggleSwitchPushButtonTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    // Children are placed relative to their parent. In the 34 high row the track sits at (34 - 24)
    // / 2 = 5 and the label at (34 - 22) / 2 = 6, and the label gets the width left after 62. The
    // focus point has no size and lies in the middle of the widget. The second switch is listed
    // only in part, for what its other size changes.
    const testing::DeclaredItem items[] = {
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
    w.expect_declared(items);
    const toolkit::ItemTreeTables& tables = w.host->tree_tables();
    // Indices follow the declaration order: 0 is the first switch and 2 the push button, after the
    // second switch at 1.
    EXPECT_EQ(tables.widgets[0].item_count, 7u);
    EXPECT_EQ(tables.widgets[2].item_count, 4u);
    EXPECT_EQ(w.node("overlay_toggle.knob"), w.node("overlay_toggle.label_text") + 1)
        << "the track's children are numbered after the row's";
}

TEST_F(ToggleSwitchPushButtonTest, SwitchColoursAndKnobPerStateFollowThePalette)
{
    struct Row {
        bool checked;
        PointerState state;
        // These name palette entries and not fixed colours. They are resolved by w.brush at the
        // time of the check, so one table serves every tested theme.
        ColorOf track, track_border, knob, knob_border, dot;
        float knob_x, dot_x; // in the track
    };
    // While off, hovering changes the track and its border, and pressing looks the same as
    // hovering. While on, the pointer changes nothing. The dot always lies on the side the knob
    // has left: off, the knob covers 3 to 21 and the dot 30 to 34; on, the knob covers 25 to 43
    // and the dot 10 to 14.
    const Row rows[] = {
        { false, PointerState::rest, &Palette::surface, &Palette::accent_muted, &Palette::text, &Palette::accent_muted,
          &Palette::accent_muted, 3, 30 },
        { false, PointerState::hover, &Palette::surface_raised, &Palette::heading, &Palette::text,
          &Palette::accent_muted, &Palette::accent_muted, 3, 30 },
        { false, PointerState::pressed, &Palette::surface_raised, &Palette::heading, &Palette::text,
          &Palette::accent_muted, &Palette::accent_muted, 3, 30 },
        { true, PointerState::rest, &Palette::accent, &Palette::accent, &Palette::background, &Palette::border,
          &Palette::background, 25, 10 },
        { true, PointerState::hover, &Palette::accent, &Palette::accent, &Palette::background, &Palette::border,
          &Palette::background, 25, 10 },
        { true, PointerState::pressed, &Palette::accent, &Palette::accent, &Palette::background, &Palette::border,
          &Palette::background, 25, 10 },
    };
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message()
                         << "theme " << theme << ", checked " << row.checked << ", state " << int(row.state));
            // Written in every round, so a row does not depend on the state the previous one left
            // behind.
            w.host->overlay_toggle.checked.set(row.checked);
            w.bring("overlay_toggle", row.state);
            w.draw();
            auto track = w.rectangle_of("overlay_toggle.track");
            auto knob = w.rectangle_of("overlay_toggle.knob");
            auto dot = w.rectangle_of("overlay_toggle.dot");
            ASSERT_TRUE(track && knob && dot);
            EXPECT_EQ(track->rect.x, 10);
            // Vertical positions add up from the window: 10 for the switch and 5 for the track
            // give 15, the knob's 3 more give 18, and the dot's 10 more give 25.
            EXPECT_EQ(track->rect.y, 15);
            EXPECT_EQ(track->fill, w.brush(row.track));
            EXPECT_EQ(track->border, w.brush(row.track_border));
            EXPECT_EQ(track->border_width, 1);
            // Each radius is half the item's height: 12 of 24, 9 of 18 and 2 of 4. The track gets
            // round ends, and the knob and the dot become circles.
            EXPECT_EQ(track->radii, toolkit::CornerRadii::all(12));
            EXPECT_EQ(knob->rect.x, 10 + row.knob_x);
            EXPECT_EQ(knob->rect.y, 18);
            EXPECT_EQ(knob->fill, w.brush(row.knob));
            EXPECT_EQ(knob->border, w.brush(row.knob_border));
            EXPECT_EQ(knob->border_width, 1);
            EXPECT_EQ(knob->radii, toolkit::CornerRadii::all(9));
            EXPECT_EQ(dot->rect.x, 10 + row.dot_x);
            EXPECT_EQ(dot->rect.y, 25);
            EXPECT_EQ(dot->fill, w.brush(row.dot));
            EXPECT_EQ(dot->border_width, 0);
            EXPECT_EQ(dot->radii, toolkit::CornerRadii::all(2));
            // Ends the pointer state of this row before the next one asks for its own; otherwise a
            // press could carry over.
            w.let_go();
        }
    }
}

TEST_F(ToggleSwitchPushButtonTest, SwitchLabelIsBoldWhileModified)
{
    // The second false shows that the weight goes back to normal, not only that it can become
    // bold.
    for (bool modified : { false, true, false }) {
        SCOPED_TRACE(modified);
        w.host->stroke_toggle.modified.set(modified);
        w.draw();
        auto label = w.text_of("stroke_toggle.label_text");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text.font.weight, modified ? 700 : 400);
        EXPECT_EQ(label->text.font.size, 14);
        EXPECT_EQ(label->text.color, w.brush(&Palette::text));
        EXPECT_EQ(label->text.horizontal, toolkit::TextHorizontalAlignment::left);
        EXPECT_EQ(label->text.vertical, toolkit::TextVerticalAlignment::center);
        EXPECT_EQ(label->text.wrap, toolkit::TextWrap::no_wrap);
    }
}

TEST_F(ToggleSwitchPushButtonTest, PushButtonColoursPerStateFollowThePalette)
{
    struct Row {
        bool selected;
        PointerState state;
        ColorOf fill, border;
    };
    // The selection decides the border, which stays in the accent colour under the pointer, while
    // an unselected button changes to the danger colour. Hovering changes the fill only when the
    // button is not selected, and pressing gives the same raised fill to both.
    const Row rows[] = {
        { false, PointerState::rest, &Palette::background, &Palette::accent_muted },
        { false, PointerState::hover, &Palette::surface, &Palette::danger },
        { false, PointerState::pressed, &Palette::surface_raised, &Palette::danger },
        { true, PointerState::rest, &Palette::surface, &Palette::accent },
        { true, PointerState::hover, &Palette::surface, &Palette::accent },
        { true, PointerState::pressed, &Palette::surface_raised, &Palette::accent },
    };
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message()
                         << "theme " << theme << ", selected " << row.selected << ", state " << int(row.state));
            w.host->engine_button.selected.set(row.selected);
            w.bring("engine_button", row.state);
            w.draw();
            auto fill = w.rectangle_of("engine_button");
            auto label = w.text_of("engine_button.label_text");
            ASSERT_TRUE(fill && label);
            EXPECT_EQ(fill->fill, w.brush(row.fill));
            EXPECT_EQ(fill->border, w.brush(row.border));
            EXPECT_EQ(fill->border_width, 1);
            EXPECT_EQ(fill->radii, toolkit::CornerRadii::all(6));
            EXPECT_EQ(label->text.text, "Google Translate");
            EXPECT_EQ(label->text.color, w.brush(&Palette::text));
            EXPECT_EQ(label->text.font.size, 13);
            EXPECT_EQ(label->text.horizontal, toolkit::TextHorizontalAlignment::center);
            EXPECT_EQ(label->text.vertical, toolkit::TextVerticalAlignment::center);
            w.let_go();
        }
    }
}

TEST_F(ToggleSwitchPushButtonTest, PushButtonLabelIsOneStepHeavierForEachOfSelectedAndModified)
{
    struct Row {
        bool selected, modified;
        int weight;
    };
    // The weight starts at 600 and gains 100 for each flag, so the two add up: 600, 700, 700, 800.
    for (const Row& row :
         { Row { false, false, 600 }, Row { false, true, 700 }, Row { true, false, 700 }, Row { true, true, 800 } }) {
        SCOPED_TRACE(::testing::Message() << "selected " << row.selected << ", modified " << row.modified);
        w.host->engine_button.selected.set(row.selected);
        w.host->engine_button.modified.set(row.modified);
        w.draw();
        EXPECT_EQ(w.text_of("engine_button.label_text")->text.font.weight, row.weight);
    }
}

TEST_F(ToggleSwitchPushButtonTest, AClickAnywhereOnTheSwitchRowFlipsItThenReportsTheNewState)
{
    ToggleSwitch& toggle = w.host->overlay_toggle;
    std::vector<bool> reported;
    std::vector<bool> checked_in_handler;
    // The handler reads the property back while it runs, which is how the order of the write and
    // the callback becomes visible.
    toggle.toggled.set_handler([&](bool state) {
        reported.push_back(state);
        checked_in_handler.push_back(toggle.checked.get());
    });
    // The label and the track are different items, but a click on either reaches the same row-wide
    // pointer area. Starting from off, three clicks give on, off, on.
    ASSERT_TRUE(w.driver().click("overlay_toggle.label_text"));
    ASSERT_TRUE(w.driver().click("overlay_toggle.track"));
    ASSERT_TRUE(w.driver().click("overlay_toggle.label_text"));
    EXPECT_EQ(reported, (std::vector { true, false, true }));
    EXPECT_EQ(checked_in_handler, reported) << "checked is written before toggled is raised";
    EXPECT_TRUE(toggle.checked.get());

    // The switch is on after the third click, so this write is a real change and not a repetition.
    // The knob is then expected at 10 + 3 = 13, its off position.
    toggle.checked.set(false);
    EXPECT_EQ(reported.size(), 3u) << "a write from outside raises nothing";
    w.draw();
    auto knob = w.rectangle_of("overlay_toggle.knob");
    ASSERT_TRUE(knob);
    EXPECT_EQ(knob->rect.x, 13) << "and moves the knob";
}

TEST_F(ToggleSwitchPushButtonTest, OnlyALeftPressAndReleaseInsideIsAClick)
{
    int toggles = 0;
    int clicks = 0;
    w.host->overlay_toggle.toggled.set_handler([&](bool) { ++toggles; });
    w.host->stroke_toggle.toggled.set_handler([&](bool) { ++toggles; });
    w.host->engine_button.clicked.set_handler([&] { ++clicks; });
    for (const char* widget : { "overlay_toggle", "stroke_toggle", "engine_button" }) {
        SCOPED_TRACE(widget);
        const std::string area = std::string(widget) + ".pointer_area";
        // Each widget raises only one of the two callbacks, so the sum works as a single counter
        // for all three. It is taken anew for each widget because earlier ones have already added
        // to it.
        const int before = toggles + clicks;

        w.press_and_drag_off(area);
        EXPECT_EQ(toggles + clicks, before) << "a press dragged out and released outside is no click";

        ASSERT_TRUE(w.click_other_buttons(area));
        EXPECT_EQ(toggles + clicks, before) << "other buttons do nothing";

        // The proper click comes last and must add exactly one, which also shows that the silent
        // steps before it did not leave the widget unable to respond.
        ASSERT_TRUE(w.driver().click(area));
        EXPECT_EQ(toggles + clicks, before + 1);
    }
    // Both switches started off and were flipped once; had a drag or another button also flipped
    // them, they could be off again.
    EXPECT_TRUE(w.host->overlay_toggle.checked.get());
    EXPECT_TRUE(w.host->stroke_toggle.checked.get());
    EXPECT_FALSE(w.host->engine_button.selected.get()) << "a click changes none of the button's properties";
    EXPECT_FALSE(w.host->engine_button.modified.get());
}

TEST_F(ToggleSwitchPushButtonTest, ALeftPressTakesTheFocusFromATextFieldBeforeTheClick)
{
    // Stays empty until a callback runs, so "no callback" can be told apart from "callback with
    // some item focused". Both handlers store the focused item at the moment they are raised,
    // which shows whether the focus had moved by then.
    std::optional<std::uint32_t> focus_at_callback;
    w.host->overlay_toggle.toggled.set_handler([&](bool) { focus_at_callback = w.window().focus_item(); });
    w.host->engine_button.clicked.set_handler([&] { focus_at_callback = w.window().focus_item(); });
    for (const char* widget : { "overlay_toggle", "engine_button" })
        w.expect_left_press_takes_focus(widget, "field", focus_at_callback);
}

TEST_F(ToggleSwitchPushButtonTest, NeitherWidgetTakesKeysOrTabStops)
{
    int events = 0;
    w.host->overlay_toggle.toggled.set_handler([&](bool) { ++events; });
    w.host->engine_button.clicked.set_handler([&] { ++events; });
    for (const char* widget : { "overlay_toggle", "engine_button" })
        w.press_keys_on(widget);
    // No key may act as a click, and the switch must still be off. The text input is the only
    // place Tab can stop, so the focus is expected to stay there.
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(w.host->overlay_toggle.checked.get());
    w.expect_tab_stays_in("field");
}

TEST_F(ToggleSwitchPushButtonTest, OnlyTheLabelItemIsAccessibleWithTheLabel)
{
    struct Row {
        const char* name;
        std::optional<std::string> label; // none: role none and no strings
    };
    // An absent label and an empty one are different expectations: the second switch was given no
    // label, but its label item still has to answer as a label, unlike the track or the knob.
    const Row rows[] = {
        { "overlay_toggle", std::nullopt },
        { "overlay_toggle.pointer_area", std::nullopt },
        { "overlay_toggle.focus_point", std::nullopt },
        { "overlay_toggle.track", std::nullopt },
        { "overlay_toggle.label_text", "Enable overlay" },
        { "overlay_toggle.knob", std::nullopt },
        { "overlay_toggle.dot", std::nullopt },
        { "stroke_toggle.label_text", "" },
        { "engine_button", std::nullopt },
        { "engine_button.pointer_area", std::nullopt },
        { "engine_button.focus_point", std::nullopt },
        { "engine_button.label_text", "Google Translate" },
    };
    // Both states are turned on before the answers are compared, so a reported state would show up
    // as a difference. The handlers are installed afterwards and count only what the accessibility
    // checks cause.
    w.host->overlay_toggle.checked.set(true);
    w.host->engine_button.selected.set(true);
    int events = 0;
    w.host->overlay_toggle.toggled.set_handler([&](bool) { ++events; });
    w.host->engine_button.clicked.set_handler([&] { ++events; });
    SCOPED_TRACE("neither the on/off state nor the selection is reported");
    for (const Row& row : rows)
        w.expect_accessible(row.name, testing::label_only(row.label));
    EXPECT_EQ(events, 0) << "an accessibility action does nothing";
    EXPECT_TRUE(w.host->overlay_toggle.checked.get());
}

} // namespace
} // namespace vexilo
