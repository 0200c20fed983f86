// The deadlines of the worker's parts that change what a resting worker shows without any input, each the
// very instant its part changes its answer: the UI Automation engine's click point stops guiding the
// focus query, and the last-click anchor passes its age limit. The resting worker wakes at the nearest
// (worker_parts_rest_until), so neither waits for its heartbeat.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "src/anchor/anchor_providers.h"
#include "src/app/threads/worker_pause.h"
#include "src/app/threads/worker_rest.h"
#include "src/text_capture/uia_capture_engine.h"
#include "tests/support/silent_uia_queries.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr EngineClock::duration tick(1);

// Answers nothing; remembers the points the focus query was given.
class PointRecordingQueries final : public testing::SilentUiaQueries {
public:
    explicit PointRecordingQueries(std::vector<CapturePoint>& points) : m_points(points) {}

    Result<std::optional<CapturedText>> focus_text(CapturePoint point) override
    {
        m_points.push_back(point);
        return std::optional<CapturedText> {};
    }

private:
    std::vector<CapturePoint>& m_points;
};

// The pointer, the clock and the last click the hook saw, as both parts' systems read them.
struct ScriptedDesk {
    EngineInstant now = EngineInstant(1000s);
    bool button = false;
    std::optional<LastClick> click;
    std::vector<CapturePoint> points;

    UiaEngineSystem uia_system()
    {
        UiaEngineSystem system;
        system.foreground_window = [] { return std::optional<WindowHandle>(0x100); };
        system.left_button_down = [this] { return button; };
        system.cursor_position = [] { return std::optional<ScreenPoint>(ScreenPoint { 40, 50 }); };
        system.now = [this] { return now; };
        return system;
    }

    AnchorSystem anchor_system()
    {
        AnchorSystem system;
        system.foreground_window_rect = [] { return std::optional<ScreenRect>(ScreenRect::make(0, 0, 800, 600)); };
        system.monitor_info_for_rect = [](const ScreenRect&) {
            return std::optional<ScreenRect>(ScreenRect::make(0, 0, 1920, 1040));
        };
        system.caret_rect = [] { return Result<std::optional<ScreenRect>>(std::optional<ScreenRect> {}); };
        system.load_last_click = [this] { return click; };
        system.left_button_down = [] { return false; };
        system.cursor_position = [] { return std::optional<ScreenPoint> {}; };
        system.now = [this] { return now; };
        return system;
    }
};

TEST(WorkerRestDeadlines, TheClickPointExpiresTheInstantTheFocusQueryLosesIt)
{
    ScriptedDesk desk;
    UiaCaptureEngine engine(std::make_unique<PointRecordingQueries>(desk.points), desk.uia_system());
    const auto focus_point_at = [&](EngineInstant at) {
        desk.now = at;
        EXPECT_TRUE(engine.capture());
        return desk.points.back();
    };
    // Select mode off: the click's point is the focus query's only hint.
    engine.set_select_enabled(false);
    EXPECT_EQ(engine.click_point_expiry(), std::nullopt) << "no click yet";

    EXPECT_TRUE(engine.capture());
    desk.button = true;
    EXPECT_TRUE(engine.capture());
    desk.now += 60ms;
    desk.button = false;
    EXPECT_TRUE(engine.capture());
    const std::optional<EngineInstant> expiry = engine.click_point_expiry();
    ASSERT_TRUE(expiry);
    EXPECT_EQ(focus_point_at(*expiry - tick), (CapturePoint { ScreenPoint { 40, 50 } }));
    EXPECT_EQ(focus_point_at(*expiry), CapturePoint {});

    engine.set_click_enabled(false);
    EXPECT_EQ(engine.click_point_expiry(), std::nullopt) << "clicks do not capture";
}

TEST(WorkerRestDeadlines, TheLastClickExpiresTheInstantItsAnchorGoesAndNotWhileTextIsInPlay)
{
    ScriptedDesk desk;
    const PrimaryGateCells cells { make_shared_bool(), make_shared_bool(), make_shared_bool(), make_shared_bool() };
    const std::unique_ptr<LastClickProvider> provider = make_primary_last_click_provider(cells, desk.anchor_system());
    const auto anchored_at = [&](EngineInstant at) {
        desk.now = at;
        const Result<std::optional<AnchorSnapshot>> anchor = provider->anchor();
        EXPECT_TRUE(anchor);
        return anchor && anchor->has_value();
    };
    ASSERT_TRUE(provider->poll());
    EXPECT_EQ(provider->anchor_expiry(), std::nullopt) << "no click yet";

    desk.click = LastClick { 1, 300, 200 };
    ASSERT_TRUE(provider->poll());
    const std::optional<EngineInstant> expiry = provider->anchor_expiry();
    ASSERT_TRUE(expiry);
    EXPECT_TRUE(anchored_at(*expiry - tick));
    EXPECT_FALSE(anchored_at(*expiry));

    // Typed text in play lifts the age limit: the anchor stays, and nothing falls due.
    cells.keyboard_text_flag->store(true);
    EXPECT_EQ(provider->anchor_expiry(), std::nullopt);
    EXPECT_TRUE(anchored_at(*expiry + 1h));
}

// The worker's parts after a click, at rest: the rest ends at the click point's expiry, then at the last
// click's, each within the heartbeat once it comes near.
TEST(WorkerRestDeadlines, TheRestEndsAtTheClickPointsExpiryThenAtTheLastClicks)
{
    ScriptedDesk desk;
    WorkerParts parts;
    parts.uia =
        std::make_unique<UiaCaptureEngine>(std::make_unique<PointRecordingQueries>(desk.points), desk.uia_system());
    parts.primary_providers = make_primary_providers(
        nullptr, PrimaryGateCells { make_shared_bool(), make_shared_bool(), make_shared_bool(), make_shared_bool() },
        desk.anchor_system());
    EXPECT_EQ(worker_parts_rest_until(parts, desk.now), desk.now + worker_idle_wait_limit) << "nothing falls due";

    // One click, seen by both.
    EXPECT_TRUE(parts.uia->capture());
    desk.button = true;
    desk.click = LastClick { 1, 40, 50 };
    EXPECT_TRUE(parts.uia->capture());
    ASSERT_TRUE(resolve_anchor(parts.primary_providers));
    desk.button = false;
    EXPECT_TRUE(parts.uia->capture());
    const EngineInstant clicked = desk.now;

    desk.now = clicked + uia_point_lifetime - 300ms;
    EXPECT_EQ(worker_parts_rest_until(parts, desk.now), *parts.uia->click_point_expiry());
    desk.now = clicked + last_click_age_limit - 300ms;
    EXPECT_EQ(worker_parts_rest_until(parts, desk.now), clicked + last_click_age_limit + tick);
}

} // namespace
} // namespace vexilo
