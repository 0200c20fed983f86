/*
 * Checks how a panel's size is worked out, from the width setting and the text height to the
 * physical window. Sizes are held to the work area in logical units, then scaled and given 2
 * physical pixels on top. compute_panel_size runs the whole path from a PanelLayout and a
 * PlacementSeams, whose measure_text_height is a stub or left unset; other tests call the single
 * steps directly, so a broken step shows apart from the whole. The expected numbers are literals
 * built on limits such as 44, 220, 420, 440 and 720, and must change along with them.
 */
#include "src/overlay/panel_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/overlay/fake_displays.h"

namespace vexilo {
namespace {

using testing::fixed_text_height;

constexpr std::int32_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32_min = std::numeric_limits<std::int32_t>::min();

// At scale 1 this counts as 1918 by 1038 logical, because 2 physical pixels are taken off each
// side length for the window's extra size.
const ScreenRect full_hd_work = ScreenRect::make(0, 0, 1920, 1040);

// With auto_height off the height comes from fixed_height, so tests built on this don't depend on
// text measurement.
PanelLayout fixed_layout(std::int32_t width, std::int32_t height)
{
    PanelLayout layout;
    layout.width = width;
    layout.auto_height = false;
    layout.fixed_height = height;
    return layout;
}

TEST(PanelSize, WidthSettingIsClampedAndCappedByTheWorkArea)
{
    struct Case {
        ScreenRect logical_work;
        std::int32_t width;
        std::int32_t expected;
    };
    // The setting is held to 440..720 first and capped by the work area second, so a narrow area
    // beats the minimum: 560 becomes 298. A zero rectangle means no known work area and sets no
    // cap, which leaves 900 at 720.
    const Case cases[] = {
        { ScreenRect::make(0, 0, 1918, 1038), 300, 440 },
        { ScreenRect::make(0, 0, 1918, 1038), 900, 720 },
        { ScreenRect::make(0, 0, 1918, 1038), 560, 560 },
        { ScreenRect::make(0, 0, 298, 998), 560, 298 },
        { ScreenRect::zero(), 900, 720 },
        { ScreenRect::zero(), i32_min, 440 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel_width_for_work_area(c.logical_work, c.width), c.expected) << c.width;
}

TEST(PanelSize, LargestAutoHeightDependsOnTheWorkAreaAndLineLimit)
{
    EXPECT_EQ(max_text_height(ScreenRect::zero(), 0, true), 420);
    // The second argument comes off the work area's height: 2000 - 22 = 1978. With the last
    // argument false the result is also held to 420.
    EXPECT_EQ(max_text_height(ScreenRect::make(0, 0, 1000, 2000), 22, true), 1978);
    EXPECT_EQ(max_text_height(ScreenRect::make(0, 0, 1000, 2000), 22, false), 420);
    EXPECT_EQ(max_text_height(ScreenRect::make(0, 0, 1000, 300), 22, false), 278);
    // The floor of 44 is applied last, so it holds even when the area is lower or the deduction
    // makes the height negative.
    EXPECT_EQ(max_text_height(ScreenRect::make(0, 0, 1000, 30), 0, false), 44);
    EXPECT_EQ(max_text_height(ScreenRect::make(0, 0, 1000, 30), i32_max, true), 44);
}

TEST(PanelSize, FixedHeightIsClampedAndTheDebugStripAdds22)
{
    const PlacementSeams seams;
    struct Case {
        std::int32_t fixed;
        bool debug;
        std::int32_t height;
    };
    // The clamp to 44..220 comes before the strip is added: 300 with the strip gives 220 + 22 =
    // 242, not 220.
    const Case cases[] = {
        { 72, false, 72 }, { 30, false, 44 }, { 300, false, 220 }, { 72, true, 94 }, { 300, true, 242 }
    };
    for (const Case& c : cases) {
        PanelLayout layout = fixed_layout(560, c.fixed);
        layout.debug_visible = c.debug;
        const PanelSize size = compute_panel_size(seams, full_hd_work, 1.0f, "text", false, layout);
        EXPECT_EQ(size.logical_height, c.height) << c.fixed << " " << c.debug;
        EXPECT_EQ(size.physical_height, c.height + 2);
    }
}

TEST(PanelSize, PhysicalSizeFollowsTheScale)
{
    const PlacementSeams seams;
    const PanelLayout layout = fixed_layout(560, 72);
    struct Case {
        float scale;
        PanelSize size;
    };
    // The 2 extra pixels are added after scaling and don't grow with it: 72 * 1.5 + 2 = 110 and
    // 560 * 2 + 2 = 1122.
    const Case cases[] = {
        { 1.0f, { 560, 72, 562, 74 } },
        { 1.5f, { 560, 72, 842, 110 } },
        { 2.0f, { 560, 72, 1122, 146 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(compute_panel_size(seams, ScreenRect::make(0, 0, 3840, 2160), c.scale, "t", false, layout), c.size)
            << c.scale;
}

TEST(PanelSize, NarrowWorkAreaCapsTheLogicalWidth)
{
    const PlacementSeams seams;
    const PanelSize size =
        compute_panel_size(seams, ScreenRect::make(0, 0, 600, 1000), 2.0f, "t", false, fixed_layout(560, 72));
    EXPECT_EQ(size.logical_width, 299); // floor(598 / 2)
    // 299 * 2 + 2 fills the area exactly; without taking off the 2 before dividing, the window
    // would be wider than its work area.
    EXPECT_EQ(size.physical_width, 600);
}

TEST(PanelSize, AutoHeightMeasuresTheTextWithinItsCaps)
{
    PlacementSeams seams;
    PanelLayout layout;
    layout.line_limit = 8;

    seams.measure_text_height = fixed_text_height(100);
    // The panel adds 20 to the text's height. Eight lines of 20 allow 160, so the limit leaves the
    // 100 alone.
    EXPECT_EQ(compute_panel_size(seams, full_hd_work, 1.0f, "t", false, layout).logical_height, 120);

    // A line limit caps the text (here 2 lines of 20), and never lets the text part exceed 420.
    seams.measure_text_height = fixed_text_height(1000);
    layout.line_limit = 2;
    EXPECT_EQ(compute_panel_size(seams, full_hd_work, 1.0f, "t", false, layout).logical_height, 60);
    layout.line_limit = 100;
    // A hundred lines allow 2000, so here the cap of 420 decides, not the line limit or the area's
    // 3998.
    EXPECT_EQ(compute_panel_size(seams, ScreenRect::make(0, 0, 3840, 4000), 1.0f, "t", false, layout).logical_height,
              420);

    // Unlimited lines on a tall monitor may go beyond 420, up to the work area's height.
    layout.unlimited_lines = true;
    EXPECT_EQ(compute_panel_size(seams, ScreenRect::make(0, 0, 3840, 4000), 1.0f, "t", false, layout).logical_height,
              1020);
    EXPECT_EQ(compute_panel_size(seams, ScreenRect::make(0, 0, 3840, 802), 1.0f, "t", false, layout).logical_height,
              800);
    layout.debug_visible = true;
    EXPECT_EQ(compute_panel_size(seams, ScreenRect::make(0, 0, 3840, 802), 1.0f, "t", false, layout).logical_height,
              800); // 778 of text and the strip

    // Without a work area auto height may use up to 420.
    layout.debug_visible = false;
    // unlimited_lines is still set, so the 420 comes from the missing work area alone.
    EXPECT_EQ(compute_panel_size(seams, ScreenRect::zero(), 1.0f, "t", false, layout).logical_height, 420);
}

TEST(PanelSize, WindowIsAtLeast44UnlessTheWorkAreaIsLowerAndNeverBelow40)
{
    PlacementSeams seams;
    seams.measure_text_height = fixed_text_height(0);
    const PanelLayout layout;
    EXPECT_EQ(compute_panel_size(seams, full_hd_work, 1.0f, "", false, layout).logical_height, 44);
    // The area leaves 30 logical, and the floor of 40 wins over it. In the next case 42 lies
    // between 40 and 44 and is taken as it is.
    EXPECT_EQ(compute_panel_size(seams, ScreenRect::make(0, 0, 1920, 32), 1.0f, "", false, layout).logical_height, 40);
    EXPECT_EQ(compute_panel_size(seams, ScreenRect::make(0, 0, 1920, 44), 1.0f, "", false, layout).logical_height, 42);
}

TEST(PanelSize, MeasurerGetsTheTextItemWidthAndTheLineCap)
{
    PlacementSeams seams;
    std::int32_t seen_width = 0, seen_cap = 0;
    bool seen_capped = false, seen_bold = false;
    std::string seen_family;
    // Records what it is asked and answers a constant 40, so both calls below give 40 + 20 = 60.
    seams.measure_text_height = [&](std::string_view, std::int32_t width, bool capped, std::int32_t cap, float,
                                    std::string_view family, bool bold) -> std::optional<std::int32_t> {
        seen_width = width;
        seen_capped = capped;
        seen_cap = cap;
        seen_family = family;
        seen_bold = bold;
        return 40;
    };
    EXPECT_EQ(measure_panel_height(seams, "t", 0, false, 15.0f, "Noto Sans", true, 560, 420), 60);
    EXPECT_EQ(seen_width, 540);
    EXPECT_TRUE(seen_capped);
    EXPECT_EQ(seen_cap, 1); // a limit below 1 is one line
    EXPECT_EQ(seen_family, "Noto Sans");
    EXPECT_TRUE(seen_bold);
    EXPECT_EQ(measure_panel_height(seams, "t", 3, true, 15.0f, "", false, 10, 420), 60);
    // 10 - 20 would be negative, so the measurer is given a width of 1 instead.
    EXPECT_EQ(seen_width, 1);
    EXPECT_FALSE(seen_capped);
}

TEST(PanelSize, WithoutMeasuringTheEstimateSizesThePanel)
{
    const PlacementSeams seams;
    // Each character is 13.6 wide at size 15, so 39 fit in a text width of 540 and the 100 need 3
    // lines.
    std::string ideographs;
    for (int i = 0; i < 100; ++i)
        ideographs += "\xE4\xB8\x80";
    // One line gives 20 + 20 = 40, raised to the minimum of 44.
    EXPECT_EQ(measure_panel_height(seams, "Hello world", 2, false, 15.0f, "", false, 560, 420), 44);
    EXPECT_EQ(measure_panel_height(seams, ideographs, 8, false, 15.0f, "", false, 560, 420), 80); // 3 lines
    EXPECT_EQ(measure_panel_height(seams, ideographs, 2, false, 15.0f, "", false, 560, 420), 60);
    EXPECT_EQ(measure_panel_height(seams, ideographs, 8, false, 15.0f, "", false, 560, 50), 50);
    // The cap of 10 is below the minimum of 44, and the minimum wins.
    EXPECT_EQ(estimate_panel_height(seams, ideographs, 8, false, 300, 15.0f, "", false, 10), 44);
    // Width 300 counts as 440: 1360 at a text width of 420 is 4 lines.
    EXPECT_EQ(estimate_panel_height(seams, ideographs, 8, false, 300, 15.0f, "", false, 400), 100);
}

TEST(PanelSize, HandlerHelpers)
{
    EXPECT_EQ(panel_height_for_text(20.0f, 200), 44);
    // 50.2 is rounded up, since rounding down would leave less room than the text needs.
    EXPECT_EQ(panel_height_for_text(30.2f, 200), 51);
    EXPECT_EQ(panel_height_for_text(500.0f, 100), 100);
    EXPECT_EQ(panel_height_for_text(500.0f, 10), 44);
    EXPECT_EQ(panel_height_for_text(-5.0f, 100), 44);
    // NaN has to be caught before the conversion, as turning it into an integer is undefined in
    // C++.
    EXPECT_EQ(panel_height_for_text(std::nanf(""), 100), 44);
    EXPECT_EQ(panel_height_for_text(1e30f, i32_max), i32_max);

    EXPECT_EQ(panel_total_height(72, false), 72);
    EXPECT_EQ(panel_total_height(72, true), 94);
    EXPECT_EQ(panel_total_height(10, false), 44);
    EXPECT_EQ(panel_total_height(i32_max, true), i32_max);

    EXPECT_EQ(fallback_panel_height(15.0f), 44);
    EXPECT_EQ(fallback_panel_height(30.0f), 59);
    EXPECT_EQ(fallback_panel_height(36.0f), 67);
}

TEST(PanelSize, RescaledHeightGrowsWithALargerFontOnly)
{
    struct Case {
        float height, old_size, new_size;
        std::int32_t expected;
    };
    // The height is multiplied by new size over old size only when the font grows. Sizes are held
    // to 10..36 first, so 5 to 11 counts as 10 to 11 and 44 becomes 48. The result stays within
    // 220 and is no lower than one line of the new font needs: 44 from 35 to 36 would be 45, but
    // gives 67. A NaN height counts as 44, a NaN size as 10.
    const Case cases[] = {
        { 72.0f, 15.0f, 10.0f, 72 },          { 72.0f, 15.0f, 30.0f, 144 }, { 72.4f, 15.0f, 15.0f, 72 },
        { 72.5f, 20.0f, 10.0f, 73 },          { 30.0f, 15.0f, 10.0f, 44 },  { 200.0f, 10.0f, 36.0f, 220 },
        { 44.0f, 35.0f, 36.0f, 67 },          { 44.0f, 5.0f, 11.0f, 48 },   { std::nanf(""), 15.0f, 30.0f, 88 },
        { 72.0f, std::nanf(""), 15.0f, 108 }, { 1e30f, 15.0f, 16.0f, 220 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rescale_panel_height(c.height, c.old_size, c.new_size), c.expected)
            << c.height << " " << c.old_size << " " << c.new_size;
}

TEST(PanelSize, AbsurdSettingsStayInRange)
{
    PlacementSeams seams;
    seams.measure_text_height = fixed_text_height(i32_max);
    PanelLayout layout;
    layout.width = i32_max;
    layout.line_limit = i32_max;
    layout.unlimited_lines = true;
    layout.debug_visible = true;
    layout.font_size = std::numeric_limits<float>::infinity();
    const PanelSize size =
        compute_panel_size(seams, ScreenRect::make(i32_min, i32_min, i32_max, i32_max), 1e30f, "t", true, layout);
    EXPECT_EQ(size.logical_width, 1); // the work area is 1 logical pixel wide at that scale
    EXPECT_GE(size.logical_height, 40);
    // The scaled size is far beyond 32 bits and must saturate before it is converted.
    EXPECT_EQ(size.physical_width, i32_max);
    EXPECT_EQ(size.physical_height, i32_max);

    layout.auto_height = false;
    layout.fixed_height = i32_min;
    layout.debug_visible = false;
    EXPECT_EQ(compute_panel_size(seams, ScreenRect::zero(), std::nanf(""), "t", false, layout).logical_height, 44);
}

} // namespace
} // namespace vexilo
