/*
 * Covers the plain value types of the model: screen rectangles and the names of anchor sources. A
 * rectangle keeps its edges as given, even reversed ones, and derives its signed extents and its
 * emptiness from them. The extents saturate, so that extreme coordinates cannot wrap and change
 * the answer.
 */
#include "src/model/anchor_source.h"
#include "src/model/screen_rect.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

TEST(ScreenRect, EmptyWhenWidthOrHeightIsNotPositive)
{
    struct Case {
        ScreenRect rect;
        bool empty;
    };
    const Case cases[] = {
        { ScreenRect::make(10, 10, 10, 30), true },  // zero width
        { ScreenRect::make(10, 10, 11, 30), false }, // a one-pixel caret
        { ScreenRect::make(10, 10, 5, 30), true },   // right left of left
        { ScreenRect::make(-50, -20, -10, -20), true }, { ScreenRect::make(-50, -20, -10, -19), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rect.is_empty(), c.empty)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    // The extent keeps its sign and is not clamped to zero; emptiness is what tells callers that
    // the edges are reversed.
    EXPECT_EQ(ScreenRect::make(10, 10, 5, 30).width(), -5);
}

TEST(ScreenRect, WidthAndHeightSaturateAtTheI32Limits)
{
    constexpr std::int32_t lo = INT32_MIN;
    constexpr std::int32_t hi = INT32_MAX;
    struct Case {
        std::int32_t from;
        std::int32_t to;
        std::int32_t extent;
    };
    // For example, from -1 to the maximum is 2^31, one more than fits, so the answer stays at the
    // maximum.
    const Case cases[] = {
        { lo, hi, hi }, // the whole range
        { hi, lo, lo }, // the whole range backwards
        { -1, hi, hi }, // one past the limit
        { 0, hi, hi },  // exactly the limit
        { 1, lo, lo },  // one below the limit, backwards
        { 0, lo, lo },  // exactly the negative limit
        { -5, 7, 12 },  // ordinary values are untouched
    };
    // Each pair runs along both axes, with the other side fixed at 1.
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenRect::make(c.from, 0, c.to, 1).width(), c.extent) << c.from << " to " << c.to;
        EXPECT_EQ(ScreenRect::make(0, c.from, 1, c.to).height(), c.extent) << c.from << " to " << c.to;
    }
    // Wrapping arithmetic would give -1 here and call the largest rectangle empty; in the reversed
    // case below it would give 1 and call that one filled.
    EXPECT_FALSE(ScreenRect::make(lo, lo, hi, hi).is_empty());
    EXPECT_TRUE(ScreenRect::make(hi, 0, lo, 10).is_empty());
}

TEST(ScreenRect, ZeroIsEmptyAndEqualsFourZeros)
{
    EXPECT_TRUE(ScreenRect::zero().is_empty());
    EXPECT_EQ(ScreenRect::zero(), ScreenRect::make(0, 0, 0, 0));
    EXPECT_NE(ScreenRect::make(1, 2, 3, 4), ScreenRect::make(1, 2, 3, 5));
}

TEST(AnchorSource, DisplayNames)
{
    EXPECT_EQ(anchor_source_name(AnchorSource::Uia2TextPattern2), "UIA2 TextPattern2");
    EXPECT_EQ(anchor_source_name(AnchorSource::Uia1TextPattern), "UIA1 TextPattern");
    EXPECT_EQ(anchor_source_name(AnchorSource::Win32Caret), "Win32 caret");
    EXPECT_EQ(anchor_source_name(AnchorSource::LastClick), "Last click");
    // Holds the enum to one byte of storage; a wider underlying type stops the build.
    static_assert(sizeof(AnchorSource) == 1);
}

} // namespace
} // namespace vexilo
