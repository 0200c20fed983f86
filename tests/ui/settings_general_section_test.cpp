// The settings window's left section, "Overlay Function", on the headless backend: its title, headings and
// rows as drawn in two themes; each of its switches raising its own callback and marked while away
// from its default; the line-limit stepper within its range and inert while the lines are unlimited; the
// hover delay's text, weights and slider, inert while hovering is off; the reset button; and writes from
// outside, which move the controls and raise nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "src/appearance/themes.h"
#include "tests/ui/headless_settings_window.h"
#include "toolkit/core/items.h"
#include "toolkit/core/window.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"
#include "ui/settings_window.h"
#include "ui/theme_application.h"

namespace vexilo {
namespace {

using toolkit::Brush;
using toolkit::LogicalPoint;
using toolkit::LogicalRect;
using toolkit::PointerButton;
using Inner = SettingsWindowInner;
using HAlign = toolkit::TextHorizontalAlignment;
using PaletteColour = toolkit::Property<toolkit::Color> Palette::*;
using BoolSetter = void (SettingsWindow::*)(std::function<void(bool)>) const;

// Indices passed to apply_theme_to_settings_window and theme_palette. The colour tests walk
// through both, so a text that kept its colour from the first theme would fail under the second.
constexpr std::int32_t dracula = 0;
constexpr std::int32_t default_light = 15;
// The furthest the content can be scrolled up, 1164 - 368. reveal clamps to it, so it has to
// follow any change in the height of the section or of its viewport.
constexpr float content_overflow = 796; // 1164 of content in a viewport of 368

// Shared ground for the section's tests: the constructor hooks loggers onto the window's
// callbacks, the helpers play the user, and the tests compare log and delays with what they
// expect. GoogleTest builds a new fixture for each test, so both vectors start empty and the
// controls start at their defaults.
class SettingsGeneralSectionTest : public testing::HeadlessSettingsWindowTest {
protected:
    SettingsGeneralSectionTest()
    {
        // A fatal assertion can't be used in a constructor, so a missing window is passed over
        // here and each test reports it with its own ASSERT_TRUE(window) before touching anything.
        if (!window)
            return;
        // The name is copied into the lambda, which adds the new state to it: switching the
        // overlay off logs "overlay_enabled_changed false". The function raised() builds the same
        // text for the expectations, so the two formats must change together.
        for (const Logged& callback : bool_callbacks)
            (*window.*callback.setter)(
                [this, name = callback.name](bool state) { log.push_back(name + (state ? " true" : " false")); });
        window->on_overlay_line_limit_changed([this](int lines) { log.push_back("lines " + std::to_string(lines)); });
        // The log gets a bare "delay" to keep its place among the other callbacks, while the
        // number goes to delays as a float, so that tests can compare it exactly instead of
        // through a formatted string.
        window->on_hover_trigger_delay_changed([this](float seconds) {
            log.push_back("delay");
            delays.push_back(seconds);
        });
        window->on_reset_behaviour_defaults([this] { log.push_back("reset"); });
    }

    // A reference to the window's live palette, not a copy: after a theme is applied, the same
    // call gives the new colours.
    const Palette& palette() const { return *inner().globals->palette; }

    // Scrolls the section so that the item shows, as a user would before clicking it.
    void reveal(const char* name)
    {
        // Back to the top first, so that the difference below is the item's offset within the
        // content. With an earlier scroll still in place, the measured offset would be short by
        // that amount.
        inner().general_scroll_content.y.set(0);
        const float top = driver->rect_of(name).y - driver->rect_of("general_scroll").y;
        // The content moves up, so its y is zero or negative. An item 500 px down gives y = -400
        // and shows 100 px below the viewport's top; one at 50 px gives 0, and one at 1100 px
        // stops at -796 rather than -1000.
        inner().general_scroll_content.y.set(-std::clamp(top - 100, 0.0f, content_overflow));
    }
    // The result tells whether the driver could click the item, not whether the click changed
    // anything: the inert stepper buttons also return true. Tests assert it so that a wrong item
    // name can't pass for an inert control.
    bool click(const char* name)
    {
        reveal(name);
        return driver->click(name);
    }
    // A left press and release on the slider, `x` from its left edge.
    void press_slider(float x)
    {
        reveal("trigger_delay_slider");
        // Read after reveal, because scrolling moves the slider and an earlier rectangle would
        // send the press to the wrong place.
        const LogicalRect r = driver->rect_of("trigger_delay_slider");
        const LogicalPoint at { r.x + x, r.y + r.height / 2 };
        // Move, press and release go straight to the window because the press needs a chosen x.
        // Together they count as one change: the slider test finds a single entry in delays after
        // one call.
        w().dispatch_pointer_moved(at);
        w().dispatch_pointer_pressed(at, PointerButton::left);
        w().dispatch_pointer_released(at, PointerButton::left);
    }
    // The x on the slider for `ratio` of its range: it spans its width less 9 px at either end.
    float slider_x(float ratio) const { return 9 + ratio * (driver->rect_of("trigger_delay_slider").width - 18); }
    // Text colours are held as brushes, so the palette colour is wrapped to be comparable. It is
    // read at the time of the call, so a brush made before a theme change keeps the old colour.
    Brush brush(PaletteColour colour) const { return Brush((palette().*colour).get()); }

    // Pairs the name written to the log with the setter that registers the handler. The
    // constructor may use this type and the array ahead of their declarations because member
    // function bodies are compiled as if the class were complete.
    struct Logged {
        std::string name;
        BoolSetter setter;
    };
    // The switches' callbacks, each logged by its own name.
    static inline const Logged bool_callbacks[] = {
        { "overlay_enabled_changed", &SettingsWindow::on_overlay_enabled_changed },
        { "lock_horizontal_anchor_enabled_changed", &SettingsWindow::on_lock_horizontal_anchor_enabled_changed },
        { "overlay_unlimited_lines_enabled_changed", &SettingsWindow::on_overlay_unlimited_lines_enabled_changed },
        { "compact_until_typing_enabled_changed", &SettingsWindow::on_compact_until_typing_enabled_changed },
        { "always_dot_enabled_changed", &SettingsWindow::on_always_dot_enabled_changed },
        { "select_to_translate_enabled_changed", &SettingsWindow::on_select_to_translate_enabled_changed },
        { "compact_selected_text_enabled_changed", &SettingsWindow::on_compact_selected_text_enabled_changed },
        { "selected_text_follow_mouse_enabled_changed",
          &SettingsWindow::on_selected_text_follow_mouse_enabled_changed },
        { "selected_text_auto_hide_enabled_changed", &SettingsWindow::on_selected_text_auto_hide_enabled_changed },
        { "click_to_translate_enabled_changed", &SettingsWindow::on_click_to_translate_enabled_changed },
        { "compact_clicked_text_enabled_changed", &SettingsWindow::on_compact_clicked_text_enabled_changed },
        { "clicked_text_follow_mouse_enabled_changed", &SettingsWindow::on_clicked_text_follow_mouse_enabled_changed },
        { "clicked_text_auto_hide_enabled_changed", &SettingsWindow::on_clicked_text_auto_hide_enabled_changed },
        { "hover_to_translate_enabled_changed", &SettingsWindow::on_hover_to_translate_enabled_changed },
        { "compact_hovered_text_enabled_changed", &SettingsWindow::on_compact_hovered_text_enabled_changed },
        { "hovered_text_follow_mouse_enabled_changed", &SettingsWindow::on_hovered_text_follow_mouse_enabled_changed },
        { "hovered_text_auto_hide_enabled_changed", &SettingsWindow::on_hovered_text_auto_hide_enabled_changed },
        { "last_click_only_enabled_changed", &SettingsWindow::on_last_click_only_enabled_changed },
        { "debug_overlay_enabled_changed", &SettingsWindow::on_debug_overlay_enabled_changed },
    };

    // What the callbacks raised, in order and across all controls, so comparing the whole vector
    // also catches extra, missing or crossed callbacks. Tests clear it after their preparatory
    // clicks.
    std::vector<std::string> log;
    // The delays raised, oldest first. Clearing log leaves this vector alone.
    std::vector<float> delays;
};

// ---- the switches

struct SwitchCase {
    // The name by which the driver finds the switch. Failure messages print this rather than the
    // label, since "Always dot" labels four switches and "Follow mouse" three.
    const char* item;
    const char* label;
    // A pointer to member, as is the setter below, so that the table can be built without a window
    // and applied to the current test's own.
    ToggleSwitch Inner::*toggle;
    void (SettingsWindow::*set)(bool) const;
    // The default, which is also the state in which the switch carries no mark. A switch that is
    // on by default is therefore marked when off.
    bool initial;
    // Must equal a name in bool_callbacks. It can't be derived from the item:
    // typing_always_dot_toggle raises always_dot_enabled_changed, while
    // selecting_always_dot_toggle raises compact_selected_text_enabled_changed.
    const char* callback;
};

// The section's switches from top to bottom: what each shows, its default and the callback it raises.
const SwitchCase switch_cases[] = {
    { "enable_overlay_toggle", "Enable overlay", &Inner::enable_overlay_toggle, &SettingsWindow::set_enable_overlay,
      true, "overlay_enabled_changed" },
    { "lock_horizontal_anchor_toggle", "Lock horizontal anchor", &Inner::lock_horizontal_anchor_toggle,
      &SettingsWindow::set_lock_horizontal_anchor, true, "lock_horizontal_anchor_enabled_changed" },
    { "unlimited_lines_toggle", "Unlimited lines", &Inner::unlimited_lines_toggle, &SettingsWindow::set_unlimited_lines,
      false, "overlay_unlimited_lines_enabled_changed" },
    { "show_dot_until_typing_toggle", "Show dot until typing starts", &Inner::show_dot_until_typing_toggle,
      &SettingsWindow::set_show_dot_until_typing, true, "compact_until_typing_enabled_changed" },
    { "typing_always_dot_toggle", "Always dot", &Inner::typing_always_dot_toggle,
      &SettingsWindow::set_typing_always_dot, false, "always_dot_enabled_changed" },
    { "select_to_translate_toggle", "Select to translate", &Inner::select_to_translate_toggle,
      &SettingsWindow::set_select_to_translate, true, "select_to_translate_enabled_changed" },
    { "selecting_always_dot_toggle", "Always dot", &Inner::selecting_always_dot_toggle,
      &SettingsWindow::set_selecting_always_dot, false, "compact_selected_text_enabled_changed" },
    { "selecting_follow_mouse_toggle", "Follow mouse", &Inner::selecting_follow_mouse_toggle,
      &SettingsWindow::set_selecting_follow_mouse, false, "selected_text_follow_mouse_enabled_changed" },
    { "auto_hide_selected_text_toggle", "Auto-hide selected text", &Inner::auto_hide_selected_text_toggle,
      &SettingsWindow::set_auto_hide_selected_text, false, "selected_text_auto_hide_enabled_changed" },
    { "click_to_translate_toggle", "Click to translate", &Inner::click_to_translate_toggle,
      &SettingsWindow::set_click_to_translate, true, "click_to_translate_enabled_changed" },
    { "clicking_always_dot_toggle", "Always dot", &Inner::clicking_always_dot_toggle,
      &SettingsWindow::set_clicking_always_dot, false, "compact_clicked_text_enabled_changed" },
    { "clicking_follow_mouse_toggle", "Follow mouse", &Inner::clicking_follow_mouse_toggle,
      &SettingsWindow::set_clicking_follow_mouse, false, "clicked_text_follow_mouse_enabled_changed" },
    { "auto_hide_clicked_text_toggle", "Auto-hide clicked text", &Inner::auto_hide_clicked_text_toggle,
      &SettingsWindow::set_auto_hide_clicked_text, false, "clicked_text_auto_hide_enabled_changed" },
    { "hover_to_translate_toggle", "Hover to translate", &Inner::hover_to_translate_toggle,
      &SettingsWindow::set_hover_to_translate, false, "hover_to_translate_enabled_changed" },
    { "hovering_always_dot_toggle", "Always dot", &Inner::hovering_always_dot_toggle,
      &SettingsWindow::set_hovering_always_dot, false, "compact_hovered_text_enabled_changed" },
    { "hovering_follow_mouse_toggle", "Follow mouse", &Inner::hovering_follow_mouse_toggle,
      &SettingsWindow::set_hovering_follow_mouse, false, "hovered_text_follow_mouse_enabled_changed" },
    { "auto_hide_hovered_text_toggle", "Auto-hide hovered text", &Inner::auto_hide_hovered_text_toggle,
      &SettingsWindow::set_auto_hide_hovered_text, false, "hovered_text_auto_hide_enabled_changed" },
    { "anchor_at_last_click_only_toggle", "Anchor at last click only", &Inner::anchor_at_last_click_only_toggle,
      &SettingsWindow::set_anchor_at_last_click_only, false, "last_click_only_enabled_changed" },
    { "show_debug_overlay_toggle", "Show debug overlay", &Inner::show_debug_overlay_toggle,
      &SettingsWindow::set_show_debug_overlay, false, "debug_overlay_enabled_changed" },
};

// The log entry expected when the switch of this row goes to the given state, such as
// "always_dot_enabled_changed true".
std::string raised(const SwitchCase& c, bool state) { return std::string(c.callback) + (state ? " true" : " false"); }

TEST_F(SettingsGeneralSectionTest, EachSwitchRaisesItsOwnCallbackWithItsNewStateAndIsMarkedAwayFromItsDefault)
{
    ASSERT_TRUE(window);
    // Two clicks bring each switch back to its default before the next row, so no row runs with an
    // earlier switch left changed.
    for (const SwitchCase& c : switch_cases) {
        // Held by reference, so the checks after each click read the current properties and not a
        // snapshot.
        const ToggleSwitch& toggle = inner().*c.toggle;
        EXPECT_EQ(toggle.label.get(), c.label) << c.item;
        EXPECT_EQ(toggle.checked.get(), c.initial) << c.item;
        EXPECT_FALSE(toggle.modified.get()) << c.item;
        EXPECT_EQ(toggle.label_text.font_weight.get(), 400) << c.item;

        // Drops the previous row's two entries, so the comparison at the end covers this switch
        // alone.
        log.clear();
        ASSERT_TRUE(click(c.item)) << c.item;
        EXPECT_EQ(toggle.checked.get(), !c.initial) << c.item;
        EXPECT_TRUE(toggle.modified.get()) << c.item;
        EXPECT_EQ(toggle.label_text.font_weight.get(), 700) << c.item;
        ASSERT_TRUE(click(c.item)) << c.item;
        EXPECT_EQ(toggle.checked.get(), c.initial) << c.item;
        EXPECT_FALSE(toggle.modified.get()) << c.item;
        EXPECT_EQ(toggle.label_text.font_weight.get(), 400) << c.item;
        // Both clicks at once: for the overlay switch the log must be "overlay_enabled_changed
        // false", then "overlay_enabled_changed true". A second callback tied to the same switch
        // would add an entry and fail here.
        EXPECT_EQ(log, (std::vector<std::string> { raised(c, !c.initial), raised(c, c.initial) })) << c.item;
    }
}

TEST_F(SettingsGeneralSectionTest, TheCallbackRunsWithTheSwitchAlreadyShowingItsNewState)
{
    ASSERT_TRUE(window);
    // Optional, so that a callback that never ran is told apart from one that saw false.
    std::optional<bool> seen;
    window->on_select_to_translate_enabled_changed([&](bool) { seen = window->get_select_to_translate(); });
    ASSERT_TRUE(click("select_to_translate_toggle"));
    // The switch is on by default, so one click turns it off. Reading true here would mean that
    // the callback ran before the property was written.
    EXPECT_EQ(seen, std::optional<bool>(false));
}

TEST_F(SettingsGeneralSectionTest, WritesFromOutsideMoveEveryControlAndItsMarksAndRaiseNothing)
{
    ASSERT_TRUE(window);
    // Writes each switch away from its default and back through the public setter. The marks have
    // to follow the value itself, since no click and no callback takes part.
    for (const SwitchCase& c : switch_cases) {
        (*window.*c.set)(!c.initial);
        EXPECT_TRUE((inner().*c.toggle).modified.get()) << c.item;
        EXPECT_EQ((inner().*c.toggle).label_text.font_weight.get(), 700) << c.item;
        (*window.*c.set)(c.initial);
        EXPECT_FALSE((inner().*c.toggle).modified.get()) << c.item;
    }
    // Both values differ from the defaults of 2 and 0.35, so the captions and values must take
    // their marked weights as well as the new texts.
    window->set_max_overlay_lines(5);
    window->set_trigger_delay(2.5f);
    EXPECT_EQ(inner().max_lines_value.text.get(), "5");
    EXPECT_EQ(inner().max_lines_caption.font_weight.get(), 700);
    EXPECT_EQ(inner().trigger_delay_value.text.get(), "2.5 s");
    EXPECT_EQ(inner().trigger_delay_value.font_weight.get(), 800);
    // GoogleTest evaluates the streamed message only on failure, when the log has an entry, so
    // front() is not called on an empty vector.
    EXPECT_TRUE(log.empty()) << log.front();
}

// ---- the line limit

struct RowLook {
    // The caption goes from 400 at the default to 700 away from it, and the value from 700 to 800,
    // as the value is bold to begin with.
    int caption_weight;
    int value_weight;
    std::string value;
};

// Takes the row's two weights and its text in one go, so a test can state the whole look in a
// single comparison.
RowLook line_row(const Inner& window)
{
    return { window.max_lines_caption.font_weight.get(), window.max_lines_value.font_weight.get(),
             window.max_lines_value.text.get() };
}

// Needed by EXPECT_EQ, which finds it through the namespace of RowLook.
bool operator==(const RowLook& a, const RowLook& b)
{
    return a.caption_weight == b.caption_weight && a.value_weight == b.value_weight && a.value == b.value;
}

std::ostream& operator<<(std::ostream& out, const RowLook& look)
{
    // Lets GoogleTest print a mismatch readably, for instance 700/800 "3", instead of as raw
    // bytes.
    return out << look.caption_weight << "/" << look.value_weight << " \"" << look.value << "\"";
}

TEST_F(SettingsGeneralSectionTest, PlusFromTheDefaultRaisesThreeAndMarksTheRowAndMinusBringsItBack)
{
    ASSERT_TRUE(window);
    EXPECT_EQ(line_row(inner()), (RowLook { 400, 700, "2" }));
    ASSERT_TRUE(click("max_lines_plus_button"));
    EXPECT_EQ(window->get_max_overlay_lines(), 3);
    EXPECT_EQ(line_row(inner()), (RowLook { 700, 800, "3" }));
    ASSERT_TRUE(click("max_lines_minus_button"));
    EXPECT_EQ(line_row(inner()), (RowLook { 400, 700, "2" }));
    // The default of 2 lies inside the range, so the row is marked on either side of it: at 3
    // above and at 1 here.
    ASSERT_TRUE(click("max_lines_minus_button"));
    EXPECT_EQ(line_row(inner()), (RowLook { 700, 800, "1" }));
    EXPECT_EQ(log, (std::vector<std::string> { "lines 3", "lines 2", "lines 1" }));
}

TEST_F(SettingsGeneralSectionTest, TheStepperStopsAtTheEndsOfTheRangeWithoutACallback)
{
    ASSERT_TRUE(window);
    struct Case {
        int from;
        const char* button;
        int to;
        std::vector<std::string> raised;
    };
    const Case cases[] = {
        { 1, "max_lines_minus_button", 1, {} },
        { 8, "max_lines_plus_button", 8, {} },
        { 7, "max_lines_plus_button", 8, { "lines 8" } },
        { 1, "max_lines_plus_button", 2, { "lines 2" } },
        // Out of range from outside: a step towards the range still acts, the application clamps it.
        { 12, "max_lines_minus_button", 11, { "lines 11" } },
        { 12, "max_lines_plus_button", 12, {} },
        { 0, "max_lines_minus_button", 0, {} },
        { -5, "max_lines_plus_button", -4, { "lines -4" } },
    };
    // Minus acts above 1 and plus below 8, each by a single step and with no clamping. From 12,
    // minus gives 11 though that is still out of range, and plus does nothing; from -5, plus gives
    // -4.
    for (const Case& c : cases) {
        window->set_max_overlay_lines(c.from);
        // Cleared after the write, so that what remains comes from the click alone.
        log.clear();
        ASSERT_TRUE(click(c.button));
        EXPECT_EQ(window->get_max_overlay_lines(), c.to) << c.from << " " << c.button;
        EXPECT_EQ(log, c.raised) << c.from << " " << c.button;
    }
}

TEST_F(SettingsGeneralSectionTest, TheCallbackGetsTheLimitReadBackAfterTheWrite)
{
    ASSERT_TRUE(window);
    std::optional<int> shown;
    window->on_overlay_line_limit_changed([&](int) { shown = window->get_max_overlay_lines(); });
    window->set_max_overlay_lines(4);
    ASSERT_TRUE(click("max_lines_plus_button"));
    // From 4, plus writes 5 and then raises. A callback raised before the write would have read 4.
    EXPECT_EQ(shown, std::optional<int>(5));
}

TEST_F(SettingsGeneralSectionTest, WithUnlimitedLinesTheStepperIsInertAndTheRowMutedUntilItIsOff)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(click("unlimited_lines_toggle"));
    EXPECT_EQ(inner().max_lines_caption.color.get(), brush(&Palette::text_muted));
    EXPECT_EQ(inner().max_lines_value.color.get(), brush(&Palette::text_muted));
    // Drops the entry raised by turning the unlimited lines on, so the log must stay empty through
    // the clicks below.
    log.clear();
    // The two ends and the default. From 2 or 8, a working minus and plus would cancel out and
    // leave the value as it was, so there it is the empty log after the loop that proves the
    // buttons inert.
    for (int lines : { 1, 2, 8 }) {
        window->set_max_overlay_lines(lines);
        ASSERT_TRUE(click("max_lines_minus_button"));
        ASSERT_TRUE(click("max_lines_plus_button"));
        EXPECT_EQ(window->get_max_overlay_lines(), lines);
    }
    EXPECT_TRUE(log.empty()) << log.front();
    // The buttons keep their plain look all the while.
    EXPECT_FALSE(inner().max_lines_plus_button.selected.get());
    EXPECT_FALSE(inner().max_lines_plus_button.modified.get());

    ASSERT_TRUE(click("unlimited_lines_toggle"));
    EXPECT_EQ(inner().max_lines_caption.color.get(), brush(&Palette::text));
    EXPECT_EQ(inner().max_lines_value.color.get(), brush(&Palette::text));
    // The loop left the limit at 8, so the first working step gives 7. The log also holds the
    // switch going off, as it was last cleared before the loop.
    ASSERT_TRUE(click("max_lines_minus_button"));
    EXPECT_EQ(log, (std::vector<std::string> { "overlay_unlimited_lines_enabled_changed false", "lines 7" }));
}

// ---- the hover delay

TEST_F(SettingsGeneralSectionTest, TheDelayReadsToTwoDecimalsHalvesAwayFromZeroInSeconds)
{
    ASSERT_TRUE(window);
    struct Case {
        float seconds;
        const char* text;
        int caption_weight;
        int value_weight;
    };
    const Case cases[] = {
        { 0.35f, "0.35 s", 400, 700 },
        { 0.3500005f, "0.35 s", 400, 700 }, // within 0.000001 of the default
        { 0.3500015f, "0.35 s", 700, 800 },
        { 0.125f, "0.13 s", 700, 800 },
        { 1.2345f, "1.23 s", 700, 800 },
        { 3, "3 s", 700, 800 },
        { 0, "0 s", 700, 800 },
        { 1.5f, "1.5 s", 700, 800 },
        { 2.999f, "3 s", 700, 800 },
    };
    // The mark depends on the value, not on the text: 0.3500015 still reads "0.35 s" but is
    // 0.0000015 from the default and so is marked. 0.125 is exact in binary and thus a true half,
    // which gives 0.13. Trailing zeros are dropped, so 2.999 rounds to 3.00 and reads "3 s".
    for (const Case& c : cases) {
        window->set_trigger_delay(c.seconds);
        EXPECT_EQ(inner().trigger_delay_value.text.get(), c.text) << c.seconds;
        EXPECT_EQ(inner().trigger_delay_caption.font_weight.get(), c.caption_weight) << c.seconds;
        EXPECT_EQ(inner().trigger_delay_value.font_weight.get(), c.value_weight) << c.seconds;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(SettingsGeneralSectionTest, WhileHoverIsOffTheSliderIgnoresThePointer)
{
    ASSERT_TRUE(window);
    EXPECT_FALSE(inner().trigger_delay_slider.enabled.get());
    // Hovering is off by default. On an enabled slider this press would set about 0.8 * 3 = 2.4
    // and raise it.
    press_slider(slider_x(0.8f));
    // Exact comparison is right here, because an untouched value is still the very float it was
    // initialised with.
    EXPECT_EQ(window->get_trigger_delay(), 0.35f);
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SettingsGeneralSectionTest, WithHoverOnTheSliderRaisesItsValueUnrounded)
{
    ASSERT_TRUE(window);
    EXPECT_EQ(inner().trigger_delay_slider.minimum.get(), 0);
    EXPECT_EQ(inner().trigger_delay_slider.maximum.get(), 3);
    // Enables the slider. The click is logged, hence the clear below, but it raises no delay, so
    // delays is still empty when the slider is pressed.
    ASSERT_TRUE(click("hover_to_translate_toggle"));
    EXPECT_TRUE(inner().trigger_delay_slider.enabled.get());
    log.clear();
    press_slider(slider_x(0.4123f));
    ASSERT_EQ(delays.size(), 1u);
    const float value = window->get_trigger_delay();
    EXPECT_EQ(delays[0], value);
    // 0.4123 of the range from 0 to 3 is 1.2369, and a value within 0.02 of that passes.
    EXPECT_NEAR(value, 0.4123f * 3, 0.02);
    EXPECT_NE(std::round(double(value) * 100) / 100, double(value)); // more than the two decimals shown
    EXPECT_EQ(inner().trigger_delay_caption.font_weight.get(), 700);
    EXPECT_EQ(inner().trigger_delay_value.font_weight.get(), 800);

    // At the left end, with the delay already 0, the press raises 0 once more.
    press_slider(3);
    press_slider(3);
    // An x of 3 lies inside the 9 px left free at the end, so it counts as the minimum, 0. The
    // repeated 0 is the difference from the line stepper, which stays silent at the ends of its
    // range.
    EXPECT_EQ(delays, (std::vector<float> { value, 0, 0 }));
    EXPECT_EQ(inner().trigger_delay_value.text.get(), "0 s");
}

// ---- texts and colours

const testing::StyledText styled[] = {
    { &Inner::general_title, "general_title", "Overlay Function", 15, 700, HAlign::left, &Palette::title },
    { &Inner::general_heading, "general_heading", "General", 13, 700, HAlign::left, &Palette::heading },
    { &Inner::when_typing_heading, "when_typing_heading", "When typing", 13, 700, HAlign::left, &Palette::heading },
    { &Inner::when_selecting_heading, "when_selecting_heading", "When selecting text", 13, 700, HAlign::left,
      &Palette::heading },
    { &Inner::when_clicking_heading, "when_clicking_heading", "When clicking text", 13, 700, HAlign::left,
      &Palette::heading },
    { &Inner::when_hovering_heading, "when_hovering_heading", "When hovering text", 13, 700, HAlign::left,
      &Palette::heading },
    { &Inner::fallbacks_heading, "fallbacks_heading", "Fallbacks & debug", 13, 700, HAlign::left, &Palette::heading },
    // Fresh: the line row in the plain text colour, the delay row muted while hovering is off.
    { &Inner::max_lines_caption, "max_lines_caption", "Max overlay lines", 13, 400, HAlign::left, &Palette::text },
    { &Inner::max_lines_value, "max_lines_value", "2", 14, 700, HAlign::center, &Palette::text },
    { &Inner::trigger_delay_caption, "trigger_delay_caption", "Trigger delay", 13, 400, HAlign::left,
      &Palette::text_muted },
    { &Inner::trigger_delay_value, "trigger_delay_value", "0.35 s", 13, 700, HAlign::right, &Palette::text_muted },
};

TEST_F(SettingsGeneralSectionTest, TitleHeadingsAndRowsShowTheirTextsInTheThemesColours)
{
    ASSERT_TRUE(window);
    // Both themes are applied in turn to the same window, so the texts must follow a change of
    // theme and not just start out right.
    for (std::int32_t theme : { default_light, dracula }) {
        apply_theme_to_settings_window(*window, theme);
        // The palette holds the theme just applied, and its muted text differs from its text.
        ASSERT_EQ(palette().text_muted.get(), to_toolkit_color(theme_palette(theme).text_muted));
        ASSERT_NE(palette().text_muted.get(), palette().text.get());
        // The window is still at its defaults here, which the table relies on for the "2", the
        // "0.35 s" and the muted delay row.
        testing::expect_texts_styled(inner(), palette(), styled, theme);
    }
}

TEST_F(SettingsGeneralSectionTest, TheRowsSwitchBetweenTextAndMutedInBothThemes)
{
    ASSERT_TRUE(window);
    for (std::int32_t theme : { default_light, dracula }) {
        apply_theme_to_settings_window(*window, theme);
        // Both switches get the same state but act in opposite ways: hovering on brings the delay
        // row to the plain text colour, while unlimited lines on mutes the line row. The second
        // pass, with both off, checks the way back.
        for (bool on : { true, false }) {
            window->set_hover_to_translate(on);
            window->set_unlimited_lines(on);
            // Made inside the loop, after the theme is applied, so that the expected brushes hold
            // that theme's colours.
            const Brush delay = brush(on ? &Palette::text : &Palette::text_muted);
            const Brush lines = brush(on ? &Palette::text_muted : &Palette::text);
            EXPECT_EQ(inner().trigger_delay_caption.color.get(), delay) << theme << " " << on;
            EXPECT_EQ(inner().trigger_delay_value.color.get(), delay) << theme << " " << on;
            EXPECT_EQ(inner().max_lines_caption.color.get(), lines) << theme << " " << on;
            EXPECT_EQ(inner().max_lines_value.color.get(), lines) << theme << " " << on;
            EXPECT_EQ(inner().trigger_delay_slider.enabled.get(), on) << theme;
        }
    }
    // Neither the setters nor the two theme changes may raise a callback.
    EXPECT_TRUE(log.empty());
}

// ---- reset

TEST_F(SettingsGeneralSectionTest, ResetRaisesItsCallbackAndChangesNothingItself)
{
    ASSERT_TRUE(window);
    // Three values away from their defaults of on, 2 and 0.35, so a reset done by the window
    // itself would show in the checks below.
    window->set_enable_overlay(false);
    window->set_max_overlay_lines(6);
    window->set_trigger_delay(1.25f);
    ASSERT_TRUE(click("general_reset_button"));
    // The whole log, so the button must raise its one callback and none of those belonging to the
    // controls. Restoring the values is left to whoever handles it.
    EXPECT_EQ(log, std::vector<std::string> { "reset" });
    EXPECT_FALSE(window->get_enable_overlay());
    EXPECT_EQ(window->get_max_overlay_lines(), 6);
    EXPECT_EQ(window->get_trigger_delay(), 1.25f);
    EXPECT_EQ(inner().general_reset_button.label.get(), "Reset to default");
}

} // namespace
} // namespace vexilo
