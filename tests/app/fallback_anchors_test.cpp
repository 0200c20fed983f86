// The pointer-based fallback anchors against scripted system queries.

#include "src/app/state/fallback_anchors.h"

#include <gtest/gtest.h>

#include <optional>

namespace vexilo {
namespace {

struct FakePointerSystem {
    Result<std::optional<ScreenPoint>> cursor = std::optional<ScreenPoint> { ScreenPoint { 640, 480 } };
    Result<std::optional<ScreenRect>> window = std::optional<ScreenRect> { ScreenRect::make(100, 50, 1300, 950) };
    std::optional<ScreenRect> work_area = ScreenRect::make(0, 0, 1920, 1040);
    std::optional<ScreenRect> asked_for; // the rectangle whose work area was asked for

    PointerAnchorSystem system()
    {
        return PointerAnchorSystem {
            .cursor_position = [this] { return cursor; },
            .foreground_window_rect = [this] { return window; },
            .work_area_for =
                [this](const ScreenRect& rect) {
                    asked_for = rect;
                    return work_area;
                },
        };
    }
};

TEST(FallbackAnchors, CursorBox)
{
    FakePointerSystem fake;
    const Result<std::optional<AnchorSnapshot>> anchor = cursor_fallback_anchor(fake.system());
    ASSERT_TRUE(anchor.has_value());
    ASSERT_TRUE(anchor->has_value());
    const AnchorSnapshot& a = **anchor;
    EXPECT_EQ(a.target, ScreenRect::make(640, 480, 642, 504));
    EXPECT_EQ(a.window, ScreenRect::make(100, 50, 1300, 950));
    EXPECT_EQ(a.work_area, ScreenRect::make(0, 0, 1920, 1040));
    EXPECT_EQ(a.label, "selected text cursor fallback");
    EXPECT_EQ(a.source, AnchorSource::LastClick);
    EXPECT_EQ(a.precision, AnchorPrecision::Pointer);
    EXPECT_EQ(fake.asked_for, a.target); // the work area is the one around the box
}

TEST(FallbackAnchors, ClickBox)
{
    FakePointerSystem fake;
    const Result<AnchorSnapshot> anchor = last_click_fallback_anchor(-300, 20, fake.system());
    ASSERT_TRUE(anchor.has_value());
    EXPECT_EQ(anchor->target, ScreenRect::make(-300, 20, -298, 44));
    EXPECT_EQ(anchor->label, "last click fallback");
    EXPECT_EQ(anchor->source, AnchorSource::LastClick);
    EXPECT_EQ(anchor->precision, AnchorPrecision::Pointer);
}

TEST(FallbackAnchors, MissingRectanglesFallBack)
{
    struct Case {
        const char* name;
        bool has_window, has_work_area;
        ScreenRect window, work_area;
    };
    const ScreenRect box = ScreenRect::make(10, 20, 12, 44);
    const ScreenRect window = ScreenRect::make(100, 50, 1300, 950);
    const ScreenRect work = ScreenRect::make(0, 0, 1920, 1040);
    const Case cases[] = {
        { "both there", true, true, window, work },
        { "no foreground window", false, true, box, work },
        { "no work area", true, false, window, window },
        { "neither", false, false, box, box },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePointerSystem fake;
        fake.window = c.has_window ? std::optional<ScreenRect> { window } : std::nullopt;
        fake.work_area = c.has_work_area ? std::optional<ScreenRect> { work } : std::nullopt;
        const Result<AnchorSnapshot> anchor = last_click_fallback_anchor(10, 20, fake.system());
        ASSERT_TRUE(anchor.has_value());
        EXPECT_EQ(anchor->target, box);
        EXPECT_EQ(anchor->window, c.window);
        EXPECT_EQ(anchor->work_area, c.work_area);
    }
}

TEST(FallbackAnchors, NoCursorGivesNone)
{
    FakePointerSystem fake;
    fake.cursor = std::optional<ScreenPoint> {};
    const Result<std::optional<AnchorSnapshot>> anchor = cursor_fallback_anchor(fake.system());
    ASSERT_TRUE(anchor.has_value());
    EXPECT_FALSE(anchor->has_value());
}

TEST(FallbackAnchors, ErrorsAreReturned)
{
    {
        FakePointerSystem fake;
        fake.cursor = make_error("cursor unreadable");
        const Result<std::optional<AnchorSnapshot>> anchor = cursor_fallback_anchor(fake.system());
        ASSERT_FALSE(anchor.has_value());
        EXPECT_EQ(anchor.error().message(), "cursor unreadable");
    }
    {
        FakePointerSystem fake;
        fake.window = make_error("window unreadable");
        const Result<std::optional<AnchorSnapshot>> cursor = cursor_fallback_anchor(fake.system());
        ASSERT_FALSE(cursor.has_value());
        EXPECT_EQ(cursor.error().message(), "window unreadable");
        const Result<AnchorSnapshot> click = last_click_fallback_anchor(1, 2, fake.system());
        ASSERT_FALSE(click.has_value());
        EXPECT_EQ(click.error().message(), "window unreadable");
    }
}

TEST(FallbackAnchors, BoxAtTheCoordinateLimitIsCut)
{
    FakePointerSystem fake;
    const Result<AnchorSnapshot> anchor = last_click_fallback_anchor(INT32_MAX - 1, INT32_MAX - 10, fake.system());
    ASSERT_TRUE(anchor.has_value());
    EXPECT_EQ(anchor->target, ScreenRect::make(INT32_MAX - 1, INT32_MAX - 10, INT32_MAX, INT32_MAX));
}

} // namespace
} // namespace vexilo
