/*
 * Fixes the arithmetic between logical lengths and physical pixels, which includes a margin of two
 * pixels. Going to physical rounds up and adds the margin; going back removes it and rounds down,
 * so the two undo each other at the scales tested. Both keep to the 32-bit range and give at least
 * one unit of length for odd input. The logical work area applies the way back to both sides of a
 * monitor's area.
 */
#include "src/overlay/overlay_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexilo {
namespace {

constexpr std::int32_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32_min = std::numeric_limits<std::int32_t>::min();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(OverlayUnits, ToPhysicalAddsTwoToTheScaledCeiling)
{
    struct Case {
        std::int32_t logical;
        float scale;
        std::int32_t physical;
    };
    // 560 at 1.5 is 840, plus 2 is 842. A length below 1 counts as 1 before scaling, so -40 at 2.0
    // gives 2 + 2 = 4.
    const Case cases[] = {
        { 560, 1.0f, 562 },       { 560, 1.5f, 842 },         { 560, 2.0f, 1122 },   { 1, 1.0f, 3 },
        { 22, 1.0f, 24 },         { 22, 1.5f, 35 },           { 22, 2.0f, 46 },      { 72, 1.5f, 110 },
        { 73, 1.5f, 112 }, // 109.5 rounds up
        { 0, 1.0f, 3 },           { -40, 2.0f, 4 },           { 10, 0.0f, 3 },       { 10, -3.0f, 3 },
        { 10, std::nanf(""), 3 }, { i32_max, 1.0f, i32_max }, { 100, inf, i32_max }, { 100, 1e30f, i32_max },
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_physical(c.logical, c.scale), c.physical) << c.logical << " at " << c.scale;
}

TEST(OverlayUnits, ToLogicalTakesTheTwoOffAndRoundsDown)
{
    struct Case {
        std::int32_t physical;
        float scale;
        std::int32_t logical;
    };
    // 844 at 1.5 is 842 / 1.5 = 561.3, so 561, while 843 still gives 560. A zero scale yields a
    // finite length instead of a division by zero.
    const Case cases[] = {
        { 842, 1.5f, 560 }, { 562, 1.0f, 560 }, { 1122, 2.0f, 560 },        { 3, 1.0f, 1 },
        { 2, 1.0f, 1 },     { 0, 1.0f, 1 },     { i32_min, 1.0f, 1 },       { 843, 1.5f, 560 },
        { 844, 1.5f, 561 }, { 12, 0.0f, 100 },  { i32_max, 0.0f, i32_max }, { 100, inf, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_logical(c.physical, c.scale), c.logical) << c.physical << " at " << c.scale;
}

TEST(OverlayUnits, RoundTripGivesTheLogicalLengthBackAtQuarterScales)
{
    // Quarter steps are exact in a float, so the loop does reach 3.0.
    for (float scale = 1.0f; scale <= 3.0f; scale += 0.25f) {
        for (std::int32_t v = 1; v <= 8000; ++v)
            ASSERT_EQ(to_logical(to_physical(v, scale), scale), v) << v << " at " << scale;
    }
}

TEST(OverlayUnits, LogicalWorkAreaStartsAtTheOrigin)
{
    // The sides are 1920 and 1080 pixels: 1918 / 1.5 gives 1278 and 1078 / 1.5 gives 718, both
    // rounded down.
    EXPECT_EQ(logical_work_area(ScreenRect::make(-1920, -300, 0, 780), 1.5f), ScreenRect::make(0, 0, 1278, 718));
    EXPECT_EQ(logical_work_area(ScreenRect::make(0, 0, 1920, 1040), 1.0f), ScreenRect::make(0, 0, 1918, 1038));
    // An empty side makes the whole area zero, rather than being raised to the minimum length of
    // 1.
    EXPECT_EQ(logical_work_area(ScreenRect::make(10, 10, 10, 500), 1.0f), ScreenRect::zero());
    EXPECT_EQ(logical_work_area(ScreenRect::make(i32_min, i32_min, i32_max, i32_max), 1.0f),
              ScreenRect::make(0, 0, i32_max, i32_max)); // the width saturates; as a float it rounds up to 2^31
    EXPECT_EQ(logical_work_area(ScreenRect::make(i32_max, 0, i32_min, 10), 1.0f), ScreenRect::zero());
}

} // namespace
} // namespace vexilo
