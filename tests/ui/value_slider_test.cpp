// The value slider in a headless window: its items and geometry, colours enabled and disabled in two
// themes as drawn, the pointer rule at the ends, inside the 9 px zones and past the slider, the `changed`
// sequence of a drag, the presses that do nothing, the focus taken from a text field, the unclamped
// drawing of a value outside the range, and the accessibility answers of every item.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/widget_window.h"
#include "ui/widgets/value_slider.h"

namespace vexilo {
namespace {

using testing::ColorOf;
using toolkit::LogicalPoint;
using toolkit::LogicalRect;
using toolkit::PointerButton;

// Where the slider sits in the window. Pointer positions and the drawn thumb are computed from
// these, whereas `geometry()` gives a child item's place relative to the slider itself.
constexpr float slider_x = 20, slider_y = 30;

// The component under test: a window holding the slider and, below it, a text field that some
// tests use as the earlier owner of the focus.
struct Appearance : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    ValueSlider delay_slider;
    toolkit::TextInput field;

    static toolkit::TreeDeclaration declaration()
    {
        return toolkit::item<&Appearance::window>(
            { toolkit::widget<&Appearance::delay_slider>(), toolkit::item<&Appearance::field>() });
    }

    // The value starts in the middle of the range 0 to 3, so the expected geometry is easy to work
    // out: half of the 200 px width is filled. The field starts at y 70, clear of the slider's
    // bottom edge at 54, so a press on one can't land on the other.
    void place()
    {
        toolkit::set_geometry(window, 0, 0, 400, 100);
        toolkit::set_geometry(delay_slider, slider_x, slider_y, 200, 24);
        delay_slider.minimum.set(0);
        delay_slider.maximum.set(3);
        delay_slider.value.set(1.5f);
        toolkit::set_geometry(field, 20, 70, 200, 24);
    }
};

// Every test gets a fresh fixture, so each starts from value 1.5 in the range 0 to 3, with no
// recorded changes.
class ValueSliderTest : public ::testing::Test {
protected:
    ValueSlider& slider() { return w.host->delay_slider; }
    // A point at the slider's own x (any x), halfway down.
    static LogicalPoint at(float x) { return { slider_x + x, slider_y + 12 }; }
    // Starts a new recording. The handler also compares its argument with the slider's current
    // value at each call, so a slider that raised `changed` before storing the value would fail in
    // any test that records.
    void record_changes()
    {
        changes.clear();
        slider().changed.set_handler([this](float value) {
            changes.push_back(value);
            EXPECT_EQ(value, slider().value.get()) << "value is written before changed is raised";
        });
    }
    // Reads the geometry through the component's item table, so bindings can be checked without
    // drawing a frame.
    LogicalRect geometry(const char* name) const
    {
        toolkit::ComponentRef ref = w.rc.ref();
        return ref.ops->item_geometry(ref, w.node(name));
    }

    testing::WidgetWindow<Appearance> w;
    std::vector<float> changes;
};

// The fill is 200 * 1.5 / 3 = 100 wide. The 18 px thumb travels over 200 - 18 = 182 px, so at half
// the range its left edge is at 91 and its centre at 100.
TEST_F(ValueSliderTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    const testing::DeclaredItem items[] = {
        { "delay_slider", 0, &toolkit::FillRectangle::kind_ops, { 20, 30, 200, 24 } },
        { "delay_slider.track", 1, &toolkit::BorderRectangle::kind_ops, { 0, 11, 200, 4 } },
        { "delay_slider.fill", 2, &toolkit::BorderRectangle::kind_ops, { 0, 11, 100, 4 } },
        { "delay_slider.thumb", 3, &toolkit::BorderRectangle::kind_ops, { 91, 3, 18, 18 } },
        { "delay_slider.pointer_area", 4, &toolkit::TouchArea::kind_ops, { 0, 0, 200, 24 } },
        { "delay_slider.focus_point", 5, &toolkit::FocusScope::kind_ops, { 100, 12, 0, 0 } },
    };
    w.expect_declared(items);
    EXPECT_EQ(w.host->tree_tables().widgets[0].item_count, 6u);
}

// Needs an instance of its own, because `place()` has already overwritten the range, value and
// height of the fixture's slider.
TEST_F(ValueSliderTest, DefaultsAreTheTypesOwn)
{
    ValueSlider fresh;
    EXPECT_EQ(fresh.height.get(), 26);
    EXPECT_TRUE(fresh.enabled.get());
    EXPECT_EQ(fresh.minimum.get(), 0);
    EXPECT_EQ(fresh.maximum.get(), 1);
    EXPECT_EQ(fresh.value.get(), 0);
}

TEST_F(ValueSliderTest, ColoursEnabledAndDisabledFollowThePalette)
{
    // The colours are named as palette members rather than fixed values, so the same two rows can
    // be resolved again under each theme.
    struct Row {
        bool enabled;
        ColorOf track, fill, thumb, thumb_border;
    };
    const Row rows[] = {
        { true, &Palette::border, &Palette::accent, &Palette::surface, &Palette::accent_muted },
        { false, &Palette::surface_raised, &Palette::accent_muted, &Palette::surface_raised, &Palette::border },
    };
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << "theme " << theme << ", enabled " << row.enabled);
            slider().enabled.set(row.enabled);
            w.move_to(at(100)); // no hover look either way
            w.draw();
            auto track = w.rectangle_of("delay_slider.track");
            auto fill = w.rectangle_of("delay_slider.fill");
            auto thumb = w.rectangle_of("delay_slider.thumb");
            // Stops the test here if an item wasn't drawn, since the lines below dereference all
            // three results.
            ASSERT_TRUE(track && fill && thumb);
            EXPECT_EQ(track->fill, w.brush(row.track));
            EXPECT_EQ(track->border_width, 0);
            EXPECT_EQ(track->radii, toolkit::CornerRadii::all(2));
            EXPECT_EQ(fill->fill, w.brush(row.fill));
            EXPECT_EQ(fill->border_width, 0);
            EXPECT_EQ(fill->radii, toolkit::CornerRadii::all(2));
            EXPECT_EQ(thumb->fill, w.brush(row.thumb));
            EXPECT_EQ(thumb->border, w.brush(row.thumb_border));
            EXPECT_EQ(thumb->border_width, 2);
            // Half of the thumb's 18 px side, which makes it a circle; likewise the 2 px radius
            // rounds off the 4 px track and fill completely.
            EXPECT_EQ(thumb->radii, toolkit::CornerRadii::all(9));
            EXPECT_FALSE(w.rectangle_of("delay_slider")) << "the body is transparent";
        }
    }
}

// Between the end zones the value is minimum + (x - 9) / 182 * (maximum - minimum), where 182 is
// the width 200 less 9 px at each end. At x = 100 that is 91 / 182, half the range: 1.5. The
// expected fractions are computed in double and narrowed once, and the comparison is exact.
TEST_F(ValueSliderTest, ThePointerRuleGivesTheEndsWithinNinePixelsAndProportionsBetween)
{
    struct Row {
        float x;
        float value;
    };
    const Row rows[] = {
        { -5, 0 },     { 0, 0 },
        { 9, 0 },      { 10, float(1.0 / 182 * 3) },
        { 100, 1.5f }, { 190, float(181.0 / 182 * 3) },
        { 191, 3 },    { 200, 3 },
        { 250, 3 },
    };
    record_changes();
    std::vector<float> expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        value_slider_set_from_pointer(slider(), row.x);
        EXPECT_EQ(slider().value.get(), row.value);
        expected.push_back(row.value);
    }
    EXPECT_EQ(changes, expected) << "raised at every application, also when the value stays";

    // A minimum other than zero shows that the offset is added: x = 100 gives 440 + 0.5 * 280 =
    // 580.
    slider().minimum.set(440);
    slider().maximum.set(720);
    value_slider_set_from_pointer(slider(), 9);
    EXPECT_EQ(slider().value.get(), 440);
    value_slider_set_from_pointer(slider(), 100);
    EXPECT_EQ(slider().value.get(), 580);
    value_slider_set_from_pointer(slider(), 191);
    EXPECT_EQ(slider().value.get(), 720);
}

TEST_F(ValueSliderTest, ADragRaisesChangedAtThePressAndEveryMoveUntilTheRelease)
{
    record_changes();
    w.move_to(at(100));
    // The press is at the spot that already stands for 1.5, so the first recorded entry shows that
    // a press raises `changed` even when the value stays the same.
    w.window().dispatch_pointer_pressed(at(100), PointerButton::left);
    for (float x : { 10.0f, 4.0f, 8.0f, -5.0f, 250.0f, 190.0f })
        w.move_to(at(x)); // also outside the slider: the press holds the pointer
    w.release_at(at(190));
    w.move_to(at(50));
    // One entry for the press and one for each of the six moves. The release at 190 adds none, and
    // the later move to 50 would have shown up as about 0.68.
    const std::vector<float> expected { 1.5f, float(1.0 / 182 * 3), 0, 0, 0, 3, float(181.0 / 182 * 3) };
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(slider().value.get(), expected.back()) << "a move after the release changes nothing";

    changes.clear();
    w.move_to(at(30));
    w.window().dispatch_pointer_pressed(at(30), PointerButton::right);
    w.move_to(at(150));
    w.release_at(at(150), PointerButton::right);
    EXPECT_TRUE(changes.empty()) << "a right press or drag changes nothing";
    EXPECT_EQ(slider().value.get(), expected.back());
}

TEST_F(ValueSliderTest, ALeftPressTakesTheFocusFromATextFieldBeforeTheValueChanges)
{
    toolkit::Window& window = w.window();
    ASSERT_TRUE(w.driver().click("field"));
    ASSERT_EQ(window.focus_item(), w.node("field"));
    // Starts empty, so the comparison below also fails if the press never raises `changed`.
    std::optional<std::uint32_t> focus_at_change;
    slider().changed.set_handler([&](float) { focus_at_change = window.focus_item(); });
    w.move_to(at(50));
    window.dispatch_pointer_pressed(at(50), PointerButton::left);
    EXPECT_EQ(focus_at_change, w.node("delay_slider.focus_point"));
    EXPECT_FALSE(w.host->field.has_focus.get());
    w.release_at(at(50));
}

TEST_F(ValueSliderTest, ADisabledSliderIgnoresThePointerAndKeepsTheFocusWhereItIs)
{
    record_changes();
    slider().enabled.set(false);
    ASSERT_TRUE(w.driver().click("field"));
    w.move_to(at(50));
    w.window().dispatch_pointer_pressed(at(50), PointerButton::left);
    w.move_to(at(150));
    w.release_at(at(150));
    // Calls the rule directly, past the pointer handling, so the function itself has to respect
    // `enabled`; otherwise x = 30 would set about 0.35.
    value_slider_set_from_pointer(slider(), 30);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(slider().value.get(), 1.5f);
    EXPECT_EQ(w.window().focus_item(), w.node("field"));
}

// Fill width is 200 * value / 3 and thumb x is 182 * value / 3, with no limit at either end. For
// 4.5 that gives 300 and 273, and for -1.5 a negative width of -100 and a thumb at -91.
TEST_F(ValueSliderTest, AValueOutsideTheRangeIsDrawnUnclamped)
{
    struct Row {
        float value;
        float fill_width, thumb_x;
    };
    const Row rows[] = {
        { 0, 0, 0 },
        { 3, 200, 182 }, // the thumb's right edge meets the slider's
        { -1.5f, -100, -91 },
        { 4.5f, 300, 273 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        slider().value.set(row.value);
        // The parentheses around the rectangle keep the commas in its braces from being read as
        // separators of macro arguments.
        EXPECT_EQ(geometry("delay_slider.fill"), (LogicalRect { 0, 11, row.fill_width, 4 }));
        EXPECT_EQ(geometry("delay_slider.thumb"), (LogicalRect { row.thumb_x, 3, 18, 18 }));
    }
    // The last row's value, 4.5, is still set, so this frame shows the thumb at 20 + 273 = 293 in
    // window coordinates, while the track ends at 220.
    w.draw();
    auto thumb = w.rectangle_of("delay_slider.thumb");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->rect.x, slider_x + 273) << "drawn past the track's right end";
}

TEST_F(ValueSliderTest, NoItemIsAccessible)
{
    int changed = 0;
    // Counts calls, so an action that raised `changed` without altering the value would be noticed
    // too.
    slider().changed.set_handler([&](float) { ++changed; });
    for (const char* name : { "delay_slider", "delay_slider.track", "delay_slider.fill", "delay_slider.thumb",
                              "delay_slider.pointer_area", "delay_slider.focus_point" })
        w.expect_accessible(name, {},
                            { toolkit::AccessibilityAction::default_action, toolkit::AccessibilityAction::increment,
                              toolkit::AccessibilityAction::set_value });
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(slider().value.get(), 1.5f) << "an accessibility action does nothing";
}

} // namespace
} // namespace vexilo
