/*
 * Checks where the panel and the dot are put on a fake desktop of three monitors with different
 * scales and negative coordinates. An AnchorSnapshot goes through place_panel or place_dot and
 * comes back as an OverlayView, whose position is in physical pixels while its width and height
 * are logical. Edge cases therefore have to convert the size with the monitor's scale before
 * comparing it with the work area. refit_view and clamp_view_to_work_area start from an existing
 * view instead and find the monitor from its position. Further tests cover hidden views, equality
 * of views and extreme input.
 */
#include "src/overlay/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/overlay/fake_displays.h"

namespace vexilo {
namespace {

using testing::fake_display_seams;
using testing::FakeMonitor;
using testing::fixed_text_height;

constexpr std::int32_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32_min = std::numeric_limits<std::int32_t>::min();

// A 1.5 monitor left of and above the primary, the primary at 1.0 and a 2.0 monitor on its right.
const FakeMonitor left_monitor { ScreenRect::make(-1920, -300, 0, 780), ScreenRect::make(-1920, -300, 0, 780), 1.5f };
// The work area ends 40 pixels above the monitor's bottom, so tests near that edge can tell the
// two rectangles apart.
const FakeMonitor primary { ScreenRect::make(0, 0, 1920, 1080), ScreenRect::make(0, 0, 1920, 1040), 1.0f };
const FakeMonitor right_monitor { ScreenRect::make(1920, 0, 5760, 2160), ScreenRect::make(1920, 0, 5760, 2080), 2.0f };

// Builds fresh seams on each call, so a test can replace one, such as the text measurer, without
// affecting the others.
PlacementSeams desktop() { return fake_display_seams({ left_monitor, primary, right_monitor }); }

// A caret-sized anchor at (x, y) on the monitor's work area.
AnchorSnapshot caret_at(std::int32_t x, std::int32_t y, const ScreenRect& work,
                        AnchorSource source = AnchorSource::Win32Caret)
{
    AnchorSnapshot anchor;
    // The target is 2 by 24 pixels whatever the monitor's scale, so its bottom is y + 24 and a
    // panel below it starts at y + 36.
    anchor.target = ScreenRect::make(x, y, x + 2, y + 24);
    anchor.window = work;
    anchor.work_area = work;
    anchor.label = "win32 caret";
    anchor.source = source;
    anchor.precision = AnchorPrecision::Win32Caret;
    return anchor;
}

// A fixed height keeps text measurement out of the position tests.
PanelLayout fixed_72()
{
    PanelLayout layout;
    layout.auto_height = false;
    layout.fixed_height = 72; // 560 by 72 logical
    return layout;
}

// Fills in the arguments that have no bearing on position, so that a test varies just the anchor
// and the layout.
OverlayView panel_at(const PlacementSeams& seams, const AnchorSnapshot& anchor, const PanelLayout& layout)
{
    return place_panel(seams, anchor, layout, "summary", "text", false, 0, "status");
}

TEST(Placement, PanelGoesBelowTheAnchorOrAboveWhenItDoesNotFit)
{
    const PlacementSeams seams = desktop();
    struct Case {
        const char* what;
        AnchorSnapshot anchor;
        std::int32_t x, y;
    };
    const ScreenRect& a = primary.work;
    const ScreenRect& l = left_monitor.work;
    const ScreenRect& r = right_monitor.work;
    // At 1.0 the panel is 562 by 74 physical, at 1.5 842 by 110, at 2.0 1122 by 146.
    const Case cases[] = {
        { "middle", caret_at(100, 100, a), 100, 136 },
        { "near the bottom", caret_at(100, 990, a), 100, 904 },
        { "bottom lands exactly on the work area's bottom", caret_at(100, 930, a), 100, 966 },
        { "one pixel lower goes above", caret_at(100, 931, a), 100, 845 },
        { "near the right edge", caret_at(1800, 100, a), 1358, 136 },
        { "at the top-left corner", caret_at(0, 0, a), 0, 36 },
        { "left of the work area", caret_at(-100, 100, a), 0, 136 },
        { "negative monitor, middle", caret_at(-1000, -250, l), -1000, -214 },
        { "negative monitor, bottom right", caret_at(-100, 700, l), -842, 578 },
        { "negative monitor, top left", caret_at(-1920, -300, l), -1920, -264 },
        { "2.0 monitor, bottom right", caret_at(5700, 2000, r), 4638, 1842 },
        { "2.0 monitor, left edge", caret_at(1920, 500, r), 1920, 536 },
    };
    for (const Case& c : cases) {
        const OverlayView view = panel_at(seams, c.anchor, fixed_72());
        EXPECT_EQ(view.x, c.x) << c.what;
        EXPECT_EQ(view.y, c.y) << c.what;
        EXPECT_EQ(view.width, 560) << c.what;
        EXPECT_EQ(view.height, 72) << c.what;
    }
}

TEST(Placement, PanelThatFitsNeitherWayIsHeldInsideTheWorkArea)
{
    const PlacementSeams seams = desktop();
    // Below would end at 50 + 36 + 74 = 160, past 120, and above would start over the top edge, so
    // the top edge wins.
    AnchorSnapshot anchor = caret_at(100, 50, ScreenRect::make(0, 0, 1920, 120));
    EXPECT_EQ(panel_at(seams, anchor, fixed_72()).y, 0); // above would be -36
    anchor = caret_at(100, 50, ScreenRect::make(0, 0, 1920, 60));
    const OverlayView view = panel_at(seams, anchor, fixed_72());
    EXPECT_EQ(view.y, 0);
    // The height gives way first: 60 - 2 = 58 logical, and the window then fills the area exactly.
    EXPECT_EQ(view.height, 58); // the logical work area's height
}

TEST(Placement, NarrowWorkAreaHoldsThePanelAtItsLeftEdge)
{
    const PlacementSeams seams = desktop();
    // The area is 300 wide, leaving 298 logical. The window is as wide as the area, so the only
    // position that fits is its left edge, whatever the anchor's x.
    const OverlayView view = panel_at(seams, caret_at(150, 100, ScreenRect::make(50, 0, 350, 1000)), fixed_72());
    EXPECT_EQ(view.x, 50);
    EXPECT_EQ(view.width, 298);
}

TEST(Placement, TallTextThatDoesNotFitBelowGoesAbove)
{
    PlacementSeams seams = desktop();
    seams.measure_text_height = fixed_text_height(150);
    PanelLayout layout;
    // Eight lines of 20 allow 160, so the measured 150 is used in full.
    layout.line_limit = 8;
    // 150 of text: a panel of 170, 172 physical. Below would end at 912 + 172 > 1040.
    const OverlayView view = panel_at(seams, caret_at(100, 876, primary.work), layout);
    EXPECT_EQ(view.height, 170);
    EXPECT_EQ(view.y, 876 - 12 - 172);
    // Higher up it fits below.
    EXPECT_EQ(panel_at(seams, caret_at(100, 600, primary.work), layout).y, 636);
}

TEST(Placement, PanelViewCarriesItsArguments)
{
    const PlacementSeams seams = desktop();
    PanelLayout layout = fixed_72();
    layout.debug_visible = true;
    // The debug strip adds 22 to the fixed 72, which is why the view is 94 high. Comparing whole
    // views also catches a field that was set but should have kept its default.
    const OverlayView view =
        place_panel(seams, caret_at(100, 100, primary.work), layout, "uia2 caret", "Hallo", true, 1, "ai done");
    OverlayView expected;
    expected.panel_visible = true;
    expected.x = 100;
    expected.y = 136;
    expected.width = 560;
    expected.height = 94;
    expected.debug_visible = true;
    expected.from_ai = true;
    expected.provider = 1;
    expected.anchor_summary = "uia2 caret";
    expected.translated_text = "Hallo";
    expected.status_line = "ai done";
    EXPECT_EQ(view, expected);
}

TEST(Placement, FromAiMeasuresBold)
{
    // The flag starts false and is written only by the measurer, so each expectation also shows
    // that the measurer ran: the first needs it to turn true, the second to turn false again.
    PlacementSeams seams = desktop();
    bool bold = false;
    seams.measure_text_height = [&](std::string_view, std::int32_t, bool, std::int32_t, float, std::string_view,
                                    bool b) -> std::optional<std::int32_t> {
        bold = b;
        return 20;
    };
    place_panel(seams, caret_at(100, 100, primary.work), PanelLayout {}, "", "t", true, 1, "");
    EXPECT_TRUE(bold);
    place_panel(seams, caret_at(100, 100, primary.work), PanelLayout {}, "", "t", false, 0, "");
    EXPECT_FALSE(bold);
}

TEST(Placement, EmptyTargetIsPlacedAtScaleOne)
{
    const PlacementSeams seams = desktop();
    // The anchor lies on the 2.0 monitor, but a target without width has no area to match with a
    // monitor, so its scale falls back to 1. The last check uses the same spot with a normal
    // target and gets 2.
    AnchorSnapshot anchor = caret_at(2000, 100, right_monitor.work);
    anchor.target.right = anchor.target.left; // zero width
    const OverlayView view = panel_at(seams, anchor, fixed_72());
    EXPECT_EQ(view.y, 124 + 12);
    EXPECT_FLOAT_EQ(scale_for_rect(seams, anchor.target), 1.0f);
    EXPECT_FLOAT_EQ(scale_for_rect(seams, caret_at(2000, 100, right_monitor.work).target), 2.0f);
}

TEST(Placement, UnusableScalesCountAsOne)
{
    // A scale of zero, below zero, NaN or infinity would give sizes that are empty, negative or
    // impossible to convert, so each is replaced by 1. The same happens when no scale lookup is
    // set at all.
    for (const float bad : { 0.0f, -1.5f, std::nanf(""), std::numeric_limits<float>::infinity() }) {
        PlacementSeams seams;
        seams.dpi_scale_for_rect = [bad](const ScreenRect&) -> std::optional<float> { return bad; };
        EXPECT_FLOAT_EQ(scale_for_rect(seams, ScreenRect::make(0, 0, 5, 5)), 1.0f) << bad;
    }
    EXPECT_FLOAT_EQ(scale_for_rect(PlacementSeams {}, ScreenRect::make(0, 0, 5, 5)), 1.0f);
    // The point has negative coordinates but lies on the left monitor, which spans -1920..0 and
    // -300..780.
    EXPECT_FLOAT_EQ(scale_at_point(desktop(), -5, -5), 1.5f);
    EXPECT_FLOAT_EQ(scale_at_point(desktop(), i32_max, 0), 1.0f); // the pixel rectangle is empty there
}

TEST(Placement, DotSitsBelowTheAnchorInsideTheWorkArea)
{
    const PlacementSeams seams = desktop();
    struct Case {
        const char* what;
        AnchorSnapshot anchor;
        std::int32_t x, y;
    };
    // The dot is 24 physical pixels at 1.0, 35 at 1.5 and 46 at 2.0.
    const Case cases[] = {
        { "middle", caret_at(100, 100, primary.work), 100, 130 },
        { "bottom right corner", caret_at(1915, 1030, primary.work), 1896, 1016 },
        { "negative monitor corner", caret_at(-10, 770, left_monitor.work), -35, 745 },
        { "2.0 monitor corner", caret_at(5750, 2070, right_monitor.work), 5714, 2034 },
        { "left of the work area", caret_at(-50, 100, primary.work), 0, 130 },
    };
    for (const Case& c : cases) {
        const OverlayView view = place_dot(seams, c.anchor, "waiting for keyboard input");
        EXPECT_EQ(view.x, c.x) << c.what;
        EXPECT_EQ(view.y, c.y) << c.what;
    }
}

TEST(Placement, DotViewIsTheSmallFaceAndAlertsForTheLastClick)
{
    const PlacementSeams seams = desktop();
    OverlayView view = place_dot(seams, caret_at(100, 100, primary.work, AnchorSource::LastClick), "waiting");
    // The view's 22 is logical; the window's 2 extra pixels count for placement but aren't stored
    // here. The anchor summary and text stay at their defaults, since the dot carries just a
    // status line.
    OverlayView expected;
    expected.dot_visible = true;
    expected.dot_alert = true;
    expected.x = 100;
    expected.y = 130;
    expected.width = 22;
    expected.height = 22;
    expected.status_line = "waiting";
    EXPECT_EQ(view, expected);
    // The other sources must not raise the alert, even though the anchor is otherwise the same.
    for (const AnchorSource source :
         { AnchorSource::Uia2TextPattern2, AnchorSource::Uia1TextPattern, AnchorSource::Win32Caret }) {
        EXPECT_FALSE(place_dot(seams, caret_at(100, 100, primary.work, source), "").dot_alert);
    }
}

TEST(Placement, HiddenViewsCarryTheirReason)
{
    for (const char* reason :
         { "Overlay disabled", "Coordinator error", "Text auto-hidden", "No typing anchor", "No text anchor",
           "No hover anchor", "Select to translate disabled", "Clipboard selection pending" }) {
        // A hidden view keeps a size of 440 by 40 although nothing is shown, and its reason goes
        // into status_line. Two hidden views with different reasons are therefore unequal.
        const OverlayView view = hidden_view(reason);
        OverlayView expected;
        expected.width = 440;
        expected.height = 40;
        expected.status_line = reason;
        EXPECT_EQ(view, expected) << reason;
        EXPECT_EQ(view, hidden_view(reason));
    }
    EXPECT_NE(hidden_view("No text anchor"), hidden_view("No hover anchor"));
    EXPECT_NE(hidden_view(""), OverlayView {});
}

TEST(Placement, ViewsDifferInAnyField)
{
    const OverlayView base = panel_at(desktop(), caret_at(100, 100, primary.work), fixed_72());
    // Works on a copy, so each line below differs from the base in exactly one field. A new value
    // must differ from the base's own: the panel is visible there, so that flag is turned off, and
    // provider is 0, so it becomes 1. A field added to OverlayView needs a line here as well as a
    // place in the comparison.
    auto changed = [&](auto change) {
        OverlayView other = base;
        change(other);
        return other;
    };
    EXPECT_EQ(base, changed([](OverlayView&) {}));
    EXPECT_NE(base, changed([](OverlayView& v) { v.panel_visible = false; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.dot_visible = true; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.dot_alert = true; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.x += 1; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.y += 1; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.width += 1; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.height += 1; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.debug_visible = true; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.from_ai = true; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.provider = 1; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.anchor_summary += "x"; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.translated_text += "x"; }));
    EXPECT_NE(base, changed([](OverlayView& v) { v.status_line += "x"; }));
}

TEST(Placement, RefitResizesInPlaceAndHoldsTheViewInsideItsWorkArea)
{
    const PlacementSeams seams = desktop();
    const OverlayView view = panel_at(seams, caret_at(100, 100, primary.work), fixed_72());

    PanelLayout layout = fixed_72();
    layout.width = 700;
    layout.debug_visible = true;
    // Refitting takes the size from the new layout but keeps the position and text, since 100 +
    // 702 and 136 + 96 both still fit.
    OverlayView refitted = refit_view(seams, view, layout);
    EXPECT_EQ(refitted.width, 700);
    EXPECT_EQ(refitted.height, 94);
    EXPECT_TRUE(refitted.debug_visible);
    EXPECT_EQ(refitted.x, 100);
    EXPECT_EQ(refitted.y, 136);
    EXPECT_EQ(refitted.translated_text, "text");

    // Wider near the right edge: moved back inside (702 physical).
    OverlayView near_edge = view;
    near_edge.x = 1500;
    EXPECT_EQ(refit_view(seams, near_edge, layout).x, 1218);

    // On the 2.0 monitor the physical size doubles.
    OverlayView on_right = view;
    on_right.x = 5000;
    on_right.y = 2000;
    // The scale comes from the view's present position, not from the monitor it was first placed
    // on. There is no anchor to flip around, so the panel is just moved up and left until it fits.
    refitted = refit_view(seams, on_right, fixed_72());
    EXPECT_EQ(refitted.x, 5760 - 1122);
    EXPECT_EQ(refitted.y, 2080 - 146);

    // Off every monitor: sized without a work area, not moved.
    OverlayView nowhere = view;
    nowhere.x = 9000;
    layout.width = 900;
    refitted = refit_view(seams, nowhere, layout);
    // The width is still held to 720, as that limit doesn't depend on a work area.
    EXPECT_EQ(refitted.width, 720);
    EXPECT_EQ(refitted.x, 9000);
}

TEST(Placement, RefitLeavesDotsAndHiddenViewsAlone)
{
    const PlacementSeams seams = desktop();
    const OverlayView dot = place_dot(seams, caret_at(100, 100, primary.work), "waiting");
    // The default layout differs from these views' sizes, so a refit that didn't return early
    // would show up as a changed width or height.
    EXPECT_EQ(refit_view(seams, dot, PanelLayout {}), dot);
    EXPECT_EQ(refit_view(seams, hidden_view("No text anchor"), PanelLayout {}), hidden_view("No text anchor"));
}

TEST(Placement, ClampToWorkAreaUsesTheMonitorAtTheViewsPosition)
{
    const PlacementSeams seams = desktop();
    OverlayView view = hidden_view("");
    view.panel_visible = true;
    view.width = 560;
    view.height = 72;
    view.x = 5700;
    view.y = 2050;
    // Changes the view in place. Its logical 560 by 72 becomes 1122 by 146 at this position, so
    // the view moves to 5760 - 1122 and 2080 - 146.
    clamp_view_to_work_area(seams, view);
    EXPECT_EQ(view.x, 4638);
    EXPECT_EQ(view.y, 1934);

    view.x = -5;
    view.y = 770; // the 1.5 monitor: 842 by 110
    clamp_view_to_work_area(seams, view);
    EXPECT_EQ(view.x, -842);
    EXPECT_EQ(view.y, 670);

    view.x = 9000;
    view.y = 9000;
    // No monitor is found here, so there is nothing to clamp to and the position must stay as it
    // is.
    clamp_view_to_work_area(seams, view);
    EXPECT_EQ(view.x, 9000);
    EXPECT_EQ(view.y, 9000);
}

TEST(Placement, AbsurdAnchorsAndScalesDoNotOverflow)
{
    // Every seam used here answers with an extreme value. Signed overflow is undefined in C++, so
    // sums such as the anchor's bottom plus the gap and the panel's height have to saturate or be
    // done in a wider type.
    PlacementSeams seams;
    seams.dpi_scale_for_rect = [](const ScreenRect&) -> std::optional<float> { return 1e30f; };
    seams.monitor_info_for_rect = [](const ScreenRect&) -> std::optional<ScreenRect> {
        return ScreenRect::make(i32_min, i32_min, i32_max, i32_max);
    };
    seams.measure_text_height = fixed_text_height(i32_max);
    PanelLayout layout;
    layout.unlimited_lines = true;
    layout.width = i32_min;

    const ScreenRect everything = ScreenRect::make(i32_min, i32_min, i32_max, i32_max);
    // The targets span the whole coordinate range, then sit at its far and near corners, so that
    // both adding to and subtracting from a position meet the limits.
    for (const ScreenRect& target : { everything, ScreenRect::make(i32_max - 1, i32_max - 30, i32_max, i32_max),
                                      ScreenRect::make(i32_min, i32_min, i32_min + 2, i32_min + 24) }) {
        AnchorSnapshot anchor;
        anchor.target = target;
        anchor.work_area = everything;
        const OverlayView panel = place_panel(seams, anchor, layout, "", "t", false, 0, "");
        EXPECT_TRUE(panel.panel_visible);
        const OverlayView dot = place_dot(seams, anchor, "");
        EXPECT_TRUE(dot.dot_visible);
        OverlayView refitted = refit_view(seams, panel, layout);
        EXPECT_GE(refitted.height, 40);
        // Moves the view to the last coordinate, where its right and bottom edges can't be
        // represented in 32 bits.
        refitted.x = i32_max;
        refitted.y = i32_max;
        clamp_view_to_work_area(seams, refitted);
    }

    // An inverted work area holds the panel at its left and top edges.
    AnchorSnapshot anchor;
    anchor.target = ScreenRect::make(100, 100, 102, 124);
    // Left is greater than right and top greater than bottom, so no position satisfies both
    // limits. The left and top limits must be applied last to win; std::clamp would be undefined
    // with its bounds reversed like this.
    anchor.work_area = ScreenRect::make(i32_max, i32_max, i32_min, i32_min);
    const OverlayView view = place_panel(PlacementSeams {}, anchor, fixed_72(), "", "t", false, 0, "");
    EXPECT_EQ(view.x, i32_max);
    EXPECT_EQ(view.y, i32_max);
}

} // namespace
} // namespace vexilo
