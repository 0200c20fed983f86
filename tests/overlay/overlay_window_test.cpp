// The overlay window through the headless backend: defaults and palette bindings, both faces as drawn,
// the measured outputs, accessibility, the status colour animation and the handles.

#include "ui/overlay_window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"

namespace vexilo {
namespace {

using toolkit::Brush;
using toolkit::Color;
using toolkit::CornerRadii;
using toolkit::LogicalRect;
using toolkit::headless::DrawCommand;

// The status colour a new window starts with, so it is also the expected fill of the status bar
// and dot centre wherever a test leaves that colour alone, and the start value in the animation
// test.
constexpr Color green = Color::from_rgb(0x22c55e);
constexpr Color alert_red = Color::from_rgb(0xef4444);

// Builds one hidden overlay window per test on a headless backend and a manual clock. Tests set
// properties through the public handle, call draw() or drawn_items() to run the loop and paint,
// then compare the recorded draw commands, or read the component behind inner() directly. The
// window need not be shown for painting to work.
class OverlayWindowTest : public ::testing::Test {
protected:
    OverlayWindowTest() : clock_scope(clock)
    {
        auto made = overlay_window_new();
        if (!made)
            ADD_FAILURE() << made.error().message;
        overlay.emplace(std::move(*made));
        // The downcast is unchecked. It holds because the backend member of this fixture is the
        // headless one, so the window's adapter is of that type.
        adapter = std::static_pointer_cast<toolkit::headless::HeadlessWindowAdapter>(
            window_adapter_if_exists(*overlay->inner().globals));
    }

    // One event loop turn and a paint: what the window shows now.
    const std::vector<DrawCommand>& draw()
    {
        // The loop turn comes first so that pending work, such as a new window size or an
        // animation step, is done before the paint records its commands.
        backend.headless_loop().run_turn();
        adapter->paint();
        return adapter->recording().commands();
    }

    // The drawn commands after the window's own background.
    std::vector<DrawCommand> drawn_items()
    {
        const auto& all = draw();
        // Skips the background rectangle, which is recorded first even when both faces are hidden.
        // The result is a copy, so a test can keep it and compare it with a later paint.
        return std::vector<DrawCommand>(all.begin() + 1, all.end());
    }

    const DrawCommand* first_rect_at(LogicalRect rect)
    {
        for (const auto& c : adapter->recording().commands())
            if (c.kind == DrawCommand::Kind::rectangle && c.rect == rect)
                return &c;
        return nullptr;
    }

    toolkit::headless::TestDriver driver() { return toolkit::headless::TestDriver(adapter->window()); }

    // Time stands still until a test advances it, so animations move by exact amounts. Member
    // order matters here: the clock precedes the scope that installs it, and the backend precedes
    // the overlay, which cannot be created without one. Destruction runs in reverse, so the window
    // goes before its backend.
    toolkit::ManualClock clock;
    toolkit::ScopedClock clock_scope;
    toolkit::headless::HeadlessBackend backend;
    std::optional<OverlayWindow> overlay;
    std::shared_ptr<toolkit::headless::HeadlessWindowAdapter> adapter;
};

TEST_F(OverlayWindowTest, StartsWithTheDefaultsAndTheDefaultPalette)
{
    const OverlayWindow& w = *overlay;
    EXPECT_EQ(w.get_status_bar_height(), 4);
    EXPECT_EQ(w.get_status_color(), green);
    EXPECT_FALSE(w.get_dot_visible());
    EXPECT_FALSE(w.get_dot_alert());
    EXPECT_TRUE(w.get_debug_visible());
    EXPECT_EQ(w.get_status_line(), "");
    EXPECT_EQ(w.get_panel_height(), 50);
    EXPECT_EQ(w.get_panel_opacity(), 0.9f);
    EXPECT_EQ(w.get_panel_radius(), 12);
    EXPECT_TRUE(w.get_stroke_enabled());
    EXPECT_FALSE(w.get_panel_visible());
    EXPECT_EQ(w.get_panel_width(), 560);
    EXPECT_EQ(w.get_anchor_summary(), "");
    EXPECT_EQ(w.get_font_family(), "");
    EXPECT_EQ(w.get_font_size(), 15);
    EXPECT_EQ(w.get_translated_text(), "");
    EXPECT_FALSE(w.get_text_bold());
    EXPECT_EQ(w.get_debug_background(), Color::from_rgb(0x0b1220));
    EXPECT_EQ(w.get_debug_text_color(), Color::from_rgb(0x94a3b8));
    EXPECT_EQ(w.get_border_color(), Color::from_rgb(0x44475a));
    EXPECT_EQ(w.get_panel_background(), Color::from_rgb(0x0f172a));
    EXPECT_EQ(w.get_text_color(), Color::from_rgb(0xf8f8f2));
}

TEST_F(OverlayWindowTest, BoundColoursFollowThePaletteUntilTheirSetterIsCalled)
{
    const OverlayWindow& w = *overlay;
    Palette& palette = overlay_window_global_palette(w);
    palette.set_text(Color::from_rgb(0x111111));
    palette.set_border(Color::from_rgb(0x222222));
    // The new colours can be read at once, with no loop turn, because a bound property is
    // evaluated when it is read.
    EXPECT_EQ(w.get_text_color(), Color::from_rgb(0x111111));
    EXPECT_EQ(w.get_border_color(), Color::from_rgb(0x222222));

    // Setting the property replaces its binding to the palette, so the later palette change to
    // #333333 no longer reaches it. The setter works through a const handle because it changes the
    // component and not the handle.
    w.set_text_color(Color::from_rgb(0xabcdef));
    palette.set_text(Color::from_rgb(0x333333));
    EXPECT_EQ(w.get_text_color(), Color::from_rgb(0xabcdef));
    // The label takes its colour from the window's text colour, so it keeps the explicit value
    // too.
    EXPECT_EQ(w.inner().translated_label.color.get(), Brush(Color::from_rgb(0xabcdef)));
    // The others still follow.
    palette.set_border(Color::from_rgb(0x444444));
    EXPECT_EQ(w.get_border_color(), Color::from_rgb(0x444444));
}

TEST_F(OverlayWindowTest, WindowIsFramelessTopmostTransparentAndSizedByThePanel)
{
    draw();
    const auto& properties = adapter->properties();
    EXPECT_EQ(properties.title, "Vexilo");
    EXPECT_TRUE(properties.no_frame);
    EXPECT_TRUE(properties.always_on_top);
    // The window takes the default panel width and height. Logical and physical pixels match here,
    // so the scale factor is 1.
    EXPECT_EQ(adapter->size(), (toolkit::PhysicalSize { 560, 50 }));
    EXPECT_EQ(overlay->inner().overlay_root_window.background.get(), Brush(Color::from_argb(0)));

    overlay->set_panel_width(300);
    overlay->set_panel_height(120);
    draw();
    EXPECT_EQ(adapter->size(), (toolkit::PhysicalSize { 300, 120 }));
    // Equal minimum and maximum pin the window to the panel's size in both directions.
    EXPECT_EQ(adapter->properties().horizontal.min, 300);
    EXPECT_EQ(adapter->properties().horizontal.max, 300);
    EXPECT_EQ(adapter->properties().vertical.min, 120);
    EXPECT_EQ(adapter->properties().vertical.max, 120);
}

TEST_F(OverlayWindowTest, BothFacesOffDrawsNothingButTheTransparentBackground)
{
    // Both texts are filled in so that a hidden face that still drew would show up as extra
    // commands.
    overlay->set_translated_text("hello");
    overlay->set_status_line("status");
    const auto& commands = draw();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, DrawCommand::Kind::rectangle);
    EXPECT_TRUE(commands[0].fill.is_transparent());
    EXPECT_EQ(commands[0].border_width, 0);
}

TEST_F(OverlayWindowTest, PanelFaceDrawsBodyStatusBarTextAndDebugStrip)
{
    overlay->set_panel_visible(true);
    overlay->set_translated_text("Xin chao");
    overlay->set_status_line("uia selection");
    auto items = drawn_items();
    // Body, clip, status bar, text, strip, strip clip, divider, status line, two clip ends.
    ASSERT_EQ(items.size(), 10u);

    EXPECT_EQ(items[0].kind, DrawCommand::Kind::rectangle);
    // The body is inset by 2 px on every side: 560 - 4 = 556 wide and 50 - 4 = 46 high.
    EXPECT_EQ(items[0].rect, (LogicalRect { 2, 2, 556, 46 }));
    EXPECT_EQ(items[0].fill, Brush(Color::from_rgb(0x0f172a)));
    EXPECT_EQ(items[0].border, Brush(Color::from_rgb(0x44475a)));
    EXPECT_EQ(items[0].border_width, 1);
    EXPECT_EQ(items[0].radii, CornerRadii::all(12));

    EXPECT_EQ(items[1].kind, DrawCommand::Kind::push_clip);
    EXPECT_EQ(items[1].rect, (LogicalRect { 2, 2, 556, 46 }));
    EXPECT_EQ(items[1].radii, CornerRadii::all(12));
    EXPECT_EQ(items[1].border_width, 1);

    EXPECT_EQ(items[2].rect, (LogicalRect { 2, 2, 556, 4 }));
    EXPECT_EQ(items[2].fill, Brush(green));
    EXPECT_EQ(items[2].radii, (CornerRadii { 2, 2, 0, 0 })); // 12, clamped to half the 4 px height

    EXPECT_EQ(items[3].kind, DrawCommand::Kind::text);
    EXPECT_EQ(items[3].text.text, "Xin chao");
    // The text is inset by 10 px, and the strip takes another 22 px from the height. The 8 px left
    // are less than one 15 px line, yet the text command is still recorded.
    EXPECT_EQ(items[3].rect, (LogicalRect { 10, 10, 540, 8 })); // 50 - 20 - 22
    EXPECT_EQ(items[3].text.wrap, toolkit::TextWrap::word_wrap);
    EXPECT_EQ(items[3].text.font.size, 15);
    EXPECT_EQ(items[3].text.font.weight, 400);
    EXPECT_EQ(items[3].text.color, Brush(Color::from_rgb(0xf8f8f2)));

    EXPECT_EQ(items[4].rect, (LogicalRect { 2, 26, 556, 22 })); // the bottom 22 px of the body
    EXPECT_EQ(items[4].fill, Brush(Color::from_rgb(0x0b1220)));
    EXPECT_EQ(items[5].kind, DrawCommand::Kind::push_clip);
    // The strip's own clip has square corners. It is nested in the body's clip, which stays open
    // until the end and does the rounding.
    EXPECT_EQ(items[5].radii, CornerRadii {});
    EXPECT_EQ(items[6].rect, (LogicalRect { 2, 26, 556, 1 }));
    EXPECT_EQ(items[6].fill, Brush(Color::from_rgb(0x44475a)));
    EXPECT_EQ(items[7].text.text, "uia selection");
    // The status line sits 8 px in from the strip's sides and 4 px from its top and bottom: 26 + 4
    // = 30, and 22 - 8 = 14 high.
    EXPECT_EQ(items[7].rect, (LogicalRect { 10, 30, 540, 14 }));
    EXPECT_EQ(items[7].text.font.size, 11);
    EXPECT_EQ(items[7].text.color, Brush(Color::from_rgb(0x94a3b8)));
}

TEST_F(OverlayWindowTest, DebugStripOffGivesTheText22MorePixels)
{
    overlay->set_panel_visible(true);
    overlay->set_debug_visible(false);
    overlay->set_status_line("hidden");
    overlay->set_panel_height(100);
    auto items = drawn_items();
    std::vector<std::string> texts = adapter->recording().texts();
    // An empty translation still yields a text command, while the hidden status line yields none.
    // The line probe's text is absent as well, because that item only serves measuring.
    EXPECT_EQ(texts, (std::vector<std::string> { "" }));
    ASSERT_EQ(items.size(), 5u); // body, clip, status bar, text, clip end
    EXPECT_EQ(items[3].rect, (LogicalRect { 10, 10, 540, 80 }));

    overlay->set_debug_visible(true);
    items = drawn_items();
    EXPECT_EQ(items[3].rect, (LogicalRect { 10, 10, 540, 58 }));
}

TEST_F(OverlayWindowTest, StrokeOffRemovesEveryBorder)
{
    overlay->set_stroke_enabled(false);
    overlay->set_panel_visible(true);
    overlay->set_dot_visible(true);
    // Both faces are on, so one pass covers the panel, its clips and the dot.
    for (const auto& c : drawn_items())
        EXPECT_EQ(c.border_width, 0);
    // Turning the stroke back on shows that the zeros above came from the switch.
    overlay->set_stroke_enabled(true);
    auto items = drawn_items();
    EXPECT_EQ(items[0].border_width, 1); // panel body
    EXPECT_EQ(items[1].border_width, 1); // content clip
}

TEST_F(OverlayWindowTest, RadiusZeroSquaresEveryCorner)
{
    overlay->set_panel_radius(0);
    overlay->set_panel_visible(true);
    overlay->set_dot_visible(true);
    for (const auto& c : drawn_items())
        EXPECT_EQ(c.radii, CornerRadii {});
}

TEST_F(OverlayWindowTest, DotFaceIsCentredAndItsRadiiClampedToHalfASide)
{
    overlay->set_dot_visible(true);
    overlay->set_panel_width(22);
    overlay->set_panel_height(22);
    auto items = drawn_items();
    ASSERT_EQ(items.size(), 2u);
    // The ring has the same 2 px inset as the panel: 22 - 4 = 18. Its radius of 12 is cut to half
    // a side, 9.
    EXPECT_EQ(items[0].rect, (LogicalRect { 2, 2, 18, 18 }));
    EXPECT_EQ(items[0].radii, CornerRadii::all(9));
    EXPECT_EQ(items[0].fill, Brush(Color::from_rgb(0x0f172a)));
    EXPECT_EQ(items[0].border_width, 1);
    // The 6 px centre is placed at (22 - 6) / 2 = 8. Its radius would be 12 / 3 = 4, but half its
    // side allows only 3.
    EXPECT_EQ(items[1].rect, (LogicalRect { 8, 8, 6, 6 }));
    EXPECT_EQ(items[1].radii, CornerRadii::all(3));
    EXPECT_EQ(items[1].fill, Brush(green));
    EXPECT_EQ(items[1].border_width, 0);
}

TEST_F(OverlayWindowTest, DotCentreRadiusIsAThirdOfThePanelRadius)
{
    overlay->set_dot_visible(true);
    overlay->set_panel_width(60);
    overlay->set_panel_height(60);
    auto items = drawn_items();
    ASSERT_EQ(items.size(), 2u);
    // At this size the centre is large enough for 12 / 3 = 4 to appear unclamped, which the 22 px
    // dot cannot show.
    EXPECT_EQ(items[1].radii, CornerRadii::all(4));
}

TEST_F(OverlayWindowTest, DotAlertPaintsTheCentreRedButNotTheStatusBar)
{
    overlay->set_dot_visible(true);
    // With both faces on, the panel is drawn first and the dot over it, so index 2 is still the
    // status bar and the last command is the dot centre.
    overlay->set_panel_visible(true);
    overlay->set_dot_alert(true);
    auto items = drawn_items();
    EXPECT_EQ(items[2].fill, Brush(green));         // status bar
    EXPECT_EQ(items.back().fill, Brush(alert_red)); // dot centre, drawn last
    overlay->set_dot_alert(false);
    // The clock has not moved since the alert was cleared, so this switch takes effect at once and
    // does not fade like a status colour change.
    EXPECT_EQ(drawn_items().back().fill, Brush(green));
}

TEST_F(OverlayWindowTest, AnchorSummaryAndOpacityChangeNothingOnScreen)
{
    overlay->set_panel_visible(true);
    auto before = drawn_items();
    overlay->set_anchor_summary("UIA2 TextPattern2");
    overlay->set_panel_opacity(0.2f);
    auto after = drawn_items();
    // Both lists are indexed together below, so a difference in length has to stop the test here.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].rect, after[i].rect);
        EXPECT_EQ(before[i].fill, after[i].fill);
    }
}

TEST_F(OverlayWindowTest, MeasuredOutputsFollowTextFontAndWidth)
{
    // Fixed metrics: a character is half the font size wide, a line one font size high.
    EXPECT_EQ(overlay->get_line_height(), 15);

    overlay->set_translated_text("short");
    // No paint is needed before reading a measured output. Five characters take 37.5 px of the 540
    // px available, hence one line.
    EXPECT_EQ(overlay->get_text_height(), 15);
    // 40 characters of 7.5 px need two lines at the label's width of 200 - 20.
    overlay->set_panel_width(200);
    overlay->set_translated_text("aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa");
    // A 180 px line holds 24 characters. Two words with their space take 19 and a third would make
    // 29, so the four words wrap into two lines of 15 px.
    EXPECT_EQ(overlay->get_text_height(), 30);
    // Independent of the label's own (small) height.
    EXPECT_LT(overlay->inner().translated_label.height.get(), overlay->get_text_height());

    overlay->set_font_size(20);
    EXPECT_EQ(overlay->get_line_height(), 20);
    // Two words now need 190 px, more than the line has, so each of the four words gets its own 20
    // px line.
    EXPECT_EQ(overlay->get_text_height(), 80); // 10 px characters: 18 per 180 px line
    // The probe has to share the translated label's font settings, or the reported line height
    // would not match the text. Size, weight and family are therefore checked on it.
    EXPECT_EQ(overlay->inner().line_probe.font_size.get(), 20);

    overlay->set_text_bold(true);
    EXPECT_EQ(overlay->inner().line_probe.font_weight.get(), 700);
    EXPECT_EQ(overlay->inner().translated_label.font_weight.get(), 700);
    overlay->set_font_family("Georgia");
    EXPECT_EQ(overlay->inner().line_probe.font_family.get(), "Georgia");
    // The status line keeps its normal weight, as bold applies to the translation and the probe
    // only.
    EXPECT_EQ(overlay->inner().status_line_label.font_weight.get(), 400);
}

TEST_F(OverlayWindowTest, ThreeTextItemsAreAccessibleByTheirText)
{
    overlay->set_translated_text("Bonjour");
    overlay->set_status_line("clipboard selection fallback");
    toolkit::ComponentRef ref = overlay->component().ref();
    // Finds an item by its element name, checks that it has the text role and offers no actions,
    // and returns its accessible label. It works here although both faces are still hidden.
    auto label_of = [&](std::string_view name) {
        std::string label;
        auto index = driver().find(name);
        EXPECT_TRUE(index) << name;
        EXPECT_EQ(ref.ops->accessible_role(ref, *index), toolkit::AccessibleRole::text) << name;
        EXPECT_TRUE(ref.ops->accessible_string_property(ref, *index, toolkit::AccessibleStringProperty::label, &label));
        EXPECT_TRUE(ref.ops->supported_accessibility_actions(ref, *index).empty());
        return label;
    };
    EXPECT_EQ(label_of("translated_label"), "Bonjour");
    EXPECT_EQ(label_of("line_probe"), "Ag");
    EXPECT_EQ(label_of("status_line_label"), "clipboard selection fallback");

    std::size_t accessible = 0;
    for (const auto& node : ref.ops->item_tree(ref))
        accessible += node.accessible;
    // Together with the three lookups above, this count shows that no other item is exposed.
    EXPECT_EQ(accessible, 3u);
}

TEST_F(OverlayWindowTest, StatusColourAnimatesLinearlyOver90Milliseconds)
{
    overlay->set_panel_visible(true);
    draw();
    overlay->set_status_color(Color::from_rgb(0x0000ff)); // from #22c55e
    // No time has passed since the change, so the animated value is still the old colour.
    EXPECT_EQ(overlay->get_status_color(), green);

    clock.advance(toolkit::Milliseconds(45));
    auto items = drawn_items();
    Color halfway = overlay->get_status_color();
    // 45 of 90 ms is half way, so each channel is the mean of its two ends: red (34 + 0) / 2 = 17,
    // green (197 + 0) / 2 = 98.5, blue (94 + 255) / 2 = 174.5. The tolerance of 1 absorbs
    // rounding.
    EXPECT_NEAR(halfway.red(), 0x22 / 2, 1);
    EXPECT_NEAR(halfway.green(), 0xc5 / 2, 1);
    EXPECT_NEAR(halfway.blue(), (0x5e + 0xff) / 2, 1);
    // The bar is painted with the same intermediate value that the getter reports.
    EXPECT_EQ(items[2].fill, Brush(halfway));

    clock.advance(toolkit::Milliseconds(45));
    items = drawn_items();
    EXPECT_EQ(overlay->get_status_color(), Color::from_rgb(0x0000ff));
    EXPECT_EQ(items[2].fill, Brush(Color::from_rgb(0x0000ff)));
    EXPECT_FALSE(overlay->inner().status_color.is_animating());
}

TEST_F(OverlayWindowTest, ShowMakesTheWindowVisible)
{
    EXPECT_FALSE(adapter->visible());
    ASSERT_TRUE(overlay_window_show(*overlay));
    EXPECT_TRUE(adapter->visible());
    // Addresses are compared because the handle must give access to the adapter's own window, not
    // an equal one.
    EXPECT_EQ(&overlay_window_get_window(*overlay), &adapter->window());
}

TEST_F(OverlayWindowTest, WeakHandleUpgradesOnlyOnItsThreadAndWhileTheWindowLives)
{
    OverlayWindowWeak weak = overlay_window_as_weak(*overlay);
    auto again = overlay_window_upgrade(weak);
    ASSERT_TRUE(again);
    // Upgrading yields another handle to the same component, not a copy of it.
    EXPECT_EQ(&again->inner(), &overlay->inner());
    // This second strong handle must go, or it would keep the component alive past overlay.reset()
    // and the last upgrade would succeed.
    again.reset();

    // Starts as true so that the check fails unless the thread really ran and was refused. Joining
    // before the read makes the captured reference safe to use.
    bool upgraded_elsewhere = true;
    std::thread([&] { upgraded_elsewhere = overlay_window_upgrade(weak).has_value(); }).join();
    EXPECT_FALSE(upgraded_elsewhere);

    overlay.reset();
    // The fixture's adapter pointer is still held here, and it does not keep the component alive.
    EXPECT_FALSE(overlay_window_upgrade(weak));
}

// A plain test without the fixture, whose backend member would make creation succeed. It also
// relies on backends from earlier tests being unregistered when they are destroyed.
TEST(OverlayWindowCreationTest, FailsWithoutABackend)
{
    auto made = overlay_window_new();
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().message, "no toolkit backend");
}

TEST(OverlayWindowCreationTest, PassesOnTheWindowCreationError)
{
    toolkit::headless::HeadlessBackend backend;
    // The failure stays set until it is cleared with nullopt below. The second creation then
    // succeeds, so a failed attempt leaves nothing behind that blocks the next one.
    backend.fail_window_creation("cannot create window");
    auto made = overlay_window_new();
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().message, "cannot create window");

    backend.fail_window_creation(std::nullopt);
    EXPECT_TRUE(overlay_window_new());
}

} // namespace
} // namespace vexilo
