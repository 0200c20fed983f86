#include "src/model/screen_geometry.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

TEST(DpiScale, IsDpiOverNinetySix)
{
    EXPECT_EQ(dpi_scale_from_dpi(96), 1.0f);
    EXPECT_EQ(dpi_scale_from_dpi(144), 1.5f);
    EXPECT_EQ(dpi_scale_from_dpi(192), 2.0f);
    EXPECT_EQ(dpi_scale_from_dpi(120), 1.25f);
}

TEST(DpiScale, ZeroDpiGivesNone) { EXPECT_EQ(dpi_scale_from_dpi(0), std::nullopt); }

TEST(ScrollbarMetric, FallsBackToTheOtherMetricAndSixteen)
{
    EXPECT_EQ(scrollbar_metric_from(17, 30), 17);
    EXPECT_EQ(scrollbar_metric_from(0, 20), 20);
    EXPECT_EQ(scrollbar_metric_from(0, 0), 16);
    EXPECT_EQ(scrollbar_metric_from(-1, 5), 16);
}

TEST(ScrollbarBand, RightAndBottomBandsOfALargeClientArea)
{
    // 600 x 400 client area with 17-pixel scroll bars: bands of 25 pixels.
    const ScreenRect client = ScreenRect::make(100, 100, 700, 500);
    struct Case {
        std::int32_t x, y;
        bool expected;
    };
    const Case cases[] = {
        { 674, 300, false },                                           // one pixel left of the right band
        { 675, 300, true },                                            // right - 25
        { 699, 300, true },                                            // right - 1
        { 700, 300, false },                                           // right edge is outside
        { 300, 474, false }, { 300, 475, true },                       // bottom - 25
        { 300, 499, true },  { 300, 500, false }, { 100, 100, false }, // top-left corner is inside but in no band
        { 99, 480, false },                                            // left of the client area
        { 699, 99, false },                                            // above it
    };
    for (const Case& c : cases)
        EXPECT_EQ(on_scrollbar_band(client, c.x, c.y, 25, 25), c.expected) << c.x << "," << c.y;
}

TEST(ScrollbarBand, SmallClientAreaHasNoBand)
{
    const ScreenRect narrow = ScreenRect::make(0, 0, 50, 400);
    for (std::int32_t x = 0; x < 50; ++x)
        EXPECT_FALSE(on_scrollbar_band(narrow, x, 390, 25, 25)) << x;
    // Exactly twice the band is still too small; one more pixel is enough.
    EXPECT_FALSE(on_scrollbar_band(ScreenRect::make(0, 0, 50, 400), 49, 10, 25, 25));
    EXPECT_TRUE(on_scrollbar_band(ScreenRect::make(0, 0, 51, 400), 50, 10, 25, 25));
    EXPECT_FALSE(on_scrollbar_band(ScreenRect::make(0, 0, 400, 50), 10, 49, 25, 25));
}

TEST(PointLparam, PacksTheLowSixteenBitsZeroExtended)
{
    EXPECT_EQ(point_lparam(100, 200), 100u | (200u << 16));
    // Negative coordinates (monitors left of or above the primary one) keep their 16-bit pattern.
    EXPECT_EQ(point_lparam(-1, -2), 0xFFFFu | (0xFFFEu << 16));
    EXPECT_EQ(point_lparam(0x12345, 0), 0x2345u);
}

} // namespace
} // namespace vexilo
