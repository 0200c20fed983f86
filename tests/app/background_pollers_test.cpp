// The Shift-key pollers, step by step on counters the tests set; the posts are recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "src/app/threads/toggle_pollers.h"

namespace vexilo {
namespace {

OverlayView panel_view()
{
    OverlayView view;
    view.panel_visible = true;
    view.dot_alert = true;
    view.x = 40;
    view.y = 60;
    view.width = 560;
    view.height = 72;
    view.translated_text = "Hallo";
    return view;
}

TEST(OverlayTogglePoller, TogglesOnAnOddNumberOfNewTripleTapsOnly)
{
    struct Case {
        const char* name;
        std::uint64_t start;
        std::uint64_t next;
        int toggles;
    };
    const Case cases[] = {
        { "one more", 5, 6, 1 },
        { "two more", 5, 7, 0 },
        { "three more", 5, 8, 1 },
        { "unchanged", 5, 5, 0 },
        { "one more across the wrap", std::numeric_limits<std::uint64_t>::max(), 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t count = c.start;
        int toggles = 0;
        OverlayTogglePoller poller([&] { return count; },
                                   [&] {
                                       ++toggles;
                                       return true;
                                   });
        EXPECT_TRUE(poller.step());
        count = c.next;
        EXPECT_TRUE(poller.step());
        EXPECT_TRUE(poller.step());
        EXPECT_EQ(toggles, c.toggles);
    }
}

TEST(OverlayTogglePoller, RefusedPostEndsThePoller)
{
    std::uint64_t count = 0;
    OverlayTogglePoller poller([&] { return count; }, [] { return false; });
    EXPECT_TRUE(poller.step());
    count = 1;
    EXPECT_FALSE(poller.step());
}

class DotTogglePollerTest : public ::testing::Test {
protected:
    DotTogglePoller make_poller()
    {
        return DotTogglePoller([this] { return total; }, last_panel,
                               [this](OverlayView view, std::uint64_t tap_total) {
                                   posted.push_back(std::move(view));
                                   posted_totals.push_back(tap_total);
                                   return !refuse;
                               });
    }

    std::uint64_t total = 3;
    std::shared_ptr<LastPanelViewCell> last_panel = std::make_shared<LastPanelViewCell>(std::nullopt);
    std::vector<OverlayView> posted;
    std::vector<std::uint64_t> posted_totals;
    bool refuse = false;
};

TEST_F(DotTogglePollerTest, OddNumberOfTapsPostsTheLastPanelAndEvenOnesAreConsumed)
{
    last_panel->store(panel_view());
    DotTogglePoller poller = make_poller();
    EXPECT_TRUE(poller.step());
    total += 2;
    EXPECT_TRUE(poller.step());
    EXPECT_TRUE(posted.empty());
    total += 1;
    EXPECT_TRUE(poller.step());
    EXPECT_TRUE(poller.step());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], panel_view());
    EXPECT_EQ(posted_totals, std::vector<std::uint64_t> { 6 });
}

TEST_F(DotTogglePollerTest, TapWithoutAPanelViewIsConsumed)
{
    DotTogglePoller poller = make_poller();
    total += 1;
    EXPECT_TRUE(poller.step());
    last_panel->store(panel_view());
    EXPECT_TRUE(poller.step());
    EXPECT_TRUE(posted.empty());
}

TEST_F(DotTogglePollerTest, RefusedPostEndsThePoller)
{
    last_panel->store(panel_view());
    refuse = true;
    DotTogglePoller poller = make_poller();
    total += 1;
    EXPECT_FALSE(poller.step());
}

TEST(DotTapView, AlternatesDotAndPanelWhileAFaceIsShown)
{
    DotToggledCell dot_toggled(false, 4);
    const std::optional<OverlayView> dot = dot_tap_view(true, dot_toggled, 5, panel_view());
    ASSERT_TRUE(dot);
    EXPECT_TRUE(dot->dot_visible);
    EXPECT_FALSE(dot->panel_visible);
    EXPECT_FALSE(dot->dot_alert);
    EXPECT_EQ(dot->width, 22);
    EXPECT_EQ(dot->height, 22);
    EXPECT_EQ(dot->x, 40);
    EXPECT_EQ(dot->translated_text, "Hallo");
    EXPECT_TRUE(dot_toggled.load());

    EXPECT_EQ(dot_tap_view(true, dot_toggled, 6, panel_view()), panel_view());
    EXPECT_FALSE(dot_toggled.load());
}

TEST(DotTapView, DoesNothingWhileTheOverlayShowsNothing)
{
    DotToggledCell dot_toggled(false);
    EXPECT_EQ(dot_tap_view(false, dot_toggled, 1, panel_view()), std::nullopt);
    EXPECT_FALSE(dot_toggled.load());
}

// The worker read the total first and posted the face these taps chose: flipping again would leave the
// other face on screen, and the worker would not post its view again while it stays the same.
TEST(DotTapView, DoesNothingForTapsTheWorkersPostedFaceAlreadyCounts)
{
    DotToggledCell dot_toggled(false, 4);
    dot_toggled.store(false, 6);
    EXPECT_EQ(dot_tap_view(true, dot_toggled, 5, panel_view()), std::nullopt);
    EXPECT_EQ(dot_tap_view(true, dot_toggled, 6, panel_view()), std::nullopt);
    EXPECT_FALSE(dot_toggled.load());

    const std::optional<OverlayView> dot = dot_tap_view(true, dot_toggled, 7, panel_view());
    ASSERT_TRUE(dot);
    EXPECT_TRUE(dot->dot_visible);
    EXPECT_TRUE(dot_toggled.load());
    EXPECT_EQ(dot_tap_view(true, dot_toggled, 7, panel_view()), std::nullopt) << "each total acts once";
}

TEST(DotToggledCell, ComparesTotalsAcrossTheWrap)
{
    const std::uint64_t last = ~std::uint64_t { 0 } >> 1; // the largest total the cell keeps
    DotToggledCell dot_toggled(true, last);
    EXPECT_EQ(dot_toggled.flip_for(last), std::nullopt);
    EXPECT_EQ(dot_toggled.flip_for(last + 1), true) << "the next total, wrapped to 0, is newer";
    EXPECT_EQ(dot_toggled.flip_for(last), std::nullopt) << "and the one before it older";
    EXPECT_FALSE(dot_toggled.load());
}

} // namespace
} // namespace vexilo
