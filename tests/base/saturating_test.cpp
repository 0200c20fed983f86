#include "src/base/saturating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexilo {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(Saturating, UnsignedRoundsHalvesAwayAndStopsAtItsLimits)
{
    const std::pair<float, std::uint32_t> cases[] = {
        { 0.0f, 0 },
        { 0.49f, 0 },
        { 0.5f, 1 },
        { 2.5f, 3 },
        { 71.6f, 72 },
        { -0.5f, 0 },
        { -3.0f, 0 },
        { 4294967040.0f, 4294967040u }, // the largest float below 2^32
        { 4294967296.0f, UINT32_MAX },
        { 1e30f, UINT32_MAX },
        { inf, UINT32_MAX },
        { -inf, 0 },
        { std::nanf(""), 0 },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(saturating_round_u32(value), expected) << value;
}

TEST(Saturating, SignedRoundsHalvesAwayAndStopsAtItsLimits)
{
    const std::pair<float, std::int32_t> cases[] = {
        { -2.5f, -3 },
        { 2.5f, 3 },
        { -0.4f, 0 },
        { 2147483520.0f, 2147483520 },
        { 2147483648.0f, INT32_MAX },
        { -2147483648.0f, INT32_MIN },
        { -1e30f, INT32_MIN },
        { inf, INT32_MAX },
        { -inf, INT32_MIN },
        { std::nanf(""), 0 },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(saturating_round_i32(value), expected) << value;
}

TEST(Saturating, CeilAndFloorRoundTheirWayAndStopAtTheLimits)
{
    EXPECT_EQ(saturating_ceil_i32(840.0f), 840);
    EXPECT_EQ(saturating_ceil_i32(109.5f), 110);
    EXPECT_EQ(saturating_ceil_i32(-1.5f), -1);
    EXPECT_EQ(saturating_floor_i32(-1.5f), -2);
    EXPECT_EQ(saturating_floor_i32(560.67f), 560);
    EXPECT_EQ(saturating_ceil_i32(1e30f), INT32_MAX);
    EXPECT_EQ(saturating_floor_i32(-inf), INT32_MIN);
    EXPECT_EQ(saturating_ceil_i32(std::nanf("")), 0);
}

TEST(Saturating, IntegerArithmeticStopsAtTheLimits)
{
    EXPECT_EQ(saturating_add_i32(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(saturating_add_i32(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(saturating_add_i32(-5, 3), -2);
    EXPECT_EQ(saturating_sub_i32(INT32_MIN, 1), INT32_MIN);
    EXPECT_EQ(saturating_sub_i32(0, INT32_MIN), INT32_MAX);
    EXPECT_EQ(saturating_sub_i32(10, 12), -2);
    EXPECT_EQ(saturating_mul_i32(INT32_MAX, 2), INT32_MAX);
    EXPECT_EQ(saturating_mul_i32(INT32_MIN, INT32_MIN), INT32_MAX);
    EXPECT_EQ(saturating_mul_i32(INT32_MIN, 2), INT32_MIN);
    EXPECT_EQ(saturating_mul_i32(-3, 20), -60);
}

} // namespace
} // namespace vexilo
