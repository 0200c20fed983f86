#include "src/overlay/window_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexilo {
namespace {

constexpr std::int32_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32_min = std::numeric_limits<std::int32_t>::min();

const ScreenRect primary_work = ScreenRect::make(0, 0, 1920, 1040);
const ScreenRect left_work = ScreenRect::make(-1920, -300, 0, 780); // a monitor left of and above the primary

AnchorSnapshot anchor_at(const ScreenRect& target, const ScreenRect& work)
{
    AnchorSnapshot anchor;
    anchor.target = target;
    anchor.window = work;
    anchor.work_area = work;
    anchor.label = "win32 caret";
    anchor.source = AnchorSource::Win32Caret;
    return anchor;
}

TEST(WindowRules, StatusColourFollowsProviderThenAiResult)
{
    struct Case {
        std::uint32_t provider;
        bool from_ai;
        toolkit::Color expected;
    };
    const Case cases[] = {
        { 0, false, toolkit::Color::from_rgb(0x8be9fd) },
        { 0, true, toolkit::Color::from_rgb(0x8be9fd) }, // Google whatever from_ai says
        { 7, true, toolkit::Color::from_rgb(0x8be9fd) }, // any provider but 1 is Google
        { 1, true, toolkit::Color::from_rgb(0x50fa7b) },
        { 1, false, toolkit::Color::from_rgb(0xf59e0b) }, // interim Google result in AI mode
    };
    for (const Case& c : cases)
        EXPECT_EQ(view_status_color(c.provider, c.from_ai), c.expected) << c.provider << " " << c.from_ai;
    EXPECT_EQ(pending_status_color, toolkit::Color::from_rgb(0xf59e0b));
    EXPECT_EQ(sending_status_color, toolkit::Color::from_rgb(0x3b82f6));
}

TEST(WindowRules, PanelPropertiesBecomeWholeLengthsOfAtLeastOne)
{
    const std::pair<float, std::int32_t> cases[] = {
        { 560.0f, 560 }, { 560.4f, 560 }, { 560.5f, 561 },    { 0.4f, 1 },           { 0.0f, 1 },
        { -30.0f, 1 },   { NAN, 1 },      { 1e12f, i32_max }, { INFINITY, i32_max },
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(whole_logical_length(value), expected) << value;
}

TEST(WindowRules, PhysicalSizeConvertsEachSide)
{
    EXPECT_EQ(physical_size(560, 72, 1.0f), (toolkit::PhysicalSize { 562, 74 }));
    EXPECT_EQ(physical_size(560, 72, 1.5f), (toolkit::PhysicalSize { 842, 110 }));
    EXPECT_EQ(physical_size(22, 22, 2.0f), (toolkit::PhysicalSize { 46, 46 }));
    EXPECT_EQ(physical_size(0, -5, 1.0f), (toolkit::PhysicalSize { 3, 3 }));
    EXPECT_EQ(physical_size(i32_max, 1, 3.0f).width, std::uint32_t(i32_max));
}

TEST(WindowRules, AnchoredPositionGoesBelowOrAboveInsideTheWorkArea)
{
    struct Case {
        const char* what;
        ScreenRect target;
        ScreenRect work;
        std::int32_t width, height;
        toolkit::PhysicalPoint expected;
    };
    const Case cases[] = {
        { "below", ScreenRect::make(100, 200, 102, 224), primary_work, 562, 74, { 100, 236 } },
        // 1040 - 12 - 74 = 954: the window's bottom lands exactly on the work area's bottom.
        { "below at the exact bottom", ScreenRect::make(100, 930, 102, 954), primary_work, 562, 74, { 100, 966 } },
        { "above", ScreenRect::make(100, 931, 102, 955), primary_work, 562, 74, { 100, 931 - 12 - 74 } },
        { "fits neither way", ScreenRect::make(100, 10, 102, 1030), primary_work, 562, 74, { 100, 0 } },
        { "right edge", ScreenRect::make(1800, 200, 1802, 224), primary_work, 562, 74, { 1920 - 562, 236 } },
        { "wider than the work area",
          ScreenRect::make(50, 200, 52, 224),
          ScreenRect::make(0, 0, 300, 1040),
          562,
          74,
          { 0, 236 } },
        { "negative monitor", ScreenRect::make(-1000, -250, -998, -226), left_work, 842, 110, { -1000, -214 } },
        { "negative monitor bottom-right",
          ScreenRect::make(-20, 760, -18, 780),
          left_work,
          46,
          46,
          { -46, 760 - 12 - 46 } },
        { "dot 12 below", ScreenRect::make(400, 400, 402, 424), primary_work, 24, 24, { 400, 436 } },
    };
    for (const Case& c : cases) {
        const toolkit::PhysicalPoint at = anchored_position(anchor_at(c.target, c.work), c.width, c.height);
        EXPECT_EQ(at, c.expected) << c.what << ": " << at.x << "," << at.y;
    }
}

TEST(WindowRules, AnchoredPositionSaturatesOnAbsurdRectangles)
{
    const ScreenRect huge = ScreenRect::make(i32_min, i32_min, i32_max, i32_max);
    const toolkit::PhysicalPoint low = anchored_position(
        anchor_at(ScreenRect::make(i32_min, i32_min, i32_min + 1, i32_min + 1), huge), i32_max, i32_max);
    EXPECT_EQ(low, (toolkit::PhysicalPoint { i32_min, i32_min + 13 }));
    const toolkit::PhysicalPoint high =
        anchored_position(anchor_at(ScreenRect::make(i32_max - 1, i32_max - 1, i32_max, i32_max), huge), 100, 100);
    // Below saturates at the edge: the window is only held inside.
    EXPECT_EQ(high, (toolkit::PhysicalPoint { i32_max - 100, i32_max - 100 }));
}

TEST(WindowRules, FitPushesTheWindowBackAndShrinksItToTheWorkArea)
{
    struct Case {
        const char* what;
        WindowBox window;
        ScreenRect work;
        WindowBox expected;
    };
    const Case cases[] = {
        { "inside", { 100, 100, 562, 74 }, primary_work, { 100, 100, 562, 74 } },
        { "off the right and bottom", { 1700, 1000, 562, 74 }, primary_work, { 1920 - 562, 1040 - 74, 562, 74 } },
        { "off the left and top", { -300, -20, 562, 74 }, primary_work, { 0, 0, 562, 74 } },
        { "larger than the work area", { 500, 500, 2500, 1500 }, primary_work, { 0, 0, 1920, 1040 } },
        { "negative monitor", { -100, 700, 842, 110 }, left_work, { -842, 670, 842, 110 } },
        { "empty work area", { 40, 50, 562, 74 }, ScreenRect::zero(), { 0, 0, 1, 1 } },
        { "absurd work area",
          { 0, 0, 562, 74 },
          ScreenRect::make(i32_min, i32_min, i32_max, i32_max),
          { 0, 0, 562, 74 } },
    };
    for (const Case& c : cases) {
        const WindowBox fitted = fit_into_work_area(c.window, c.work);
        EXPECT_EQ(fitted, c.expected) << c.what << ": " << fitted.x << "," << fitted.y << " " << fitted.width << "x"
                                      << fitted.height;
    }
}

TEST(WindowRules, BoxRectSaturatesItsFarEdges)
{
    EXPECT_EQ(box_rect(10, 20, 30, 40), ScreenRect::make(10, 20, 40, 60));
    EXPECT_EQ(box_rect(i32_max - 5, 0, 560, 50), ScreenRect::make(i32_max - 5, 0, i32_max, 50));
}

} // namespace
} // namespace vexilo
