// The worker loop's cycle around a scripted step: what it posts to the UI thread and when, what it takes
// over from the settings window's snapshot, and what it hands the step. The step, the foreground window,
// the click counter and the monitors are fakes; the posts are recorded.

#include "src/app/threads/worker_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/appearance/panel_fonts.h"
#include "src/overlay/placement.h"
#include "tests/overlay/fake_displays.h"

namespace vexilo {
namespace {

// Drives the worker loop one cycle at a time on the test's own thread. A test sets the cells, the
// snapshot, the shared records or the fake foreground window, then calls cycle() with the result
// its step should give, and reads back the recorded posts and the settings the step received. The
// loop is built at its first use and kept for the rest of the test, so what it remembers, such as
// the last posted view, carries over from cycle to cycle. Changes meant for a cycle must therefore
// be made before the cycle() call that should see them.
constexpr std::uintptr_t settings_hwnd = 0x5e7;
constexpr std::uintptr_t editor_hwnd = 0xed1;
const ScreenRect work_area = ScreenRect::make(0, 0, 1920, 1040);

// One record type serves all the callbacks: kind names the callback, and fields that callback does
// not fill keep their defaults.
struct Post {
    std::string kind {};
    // The width, height or font size of a layout post; for language_name it is the language index.
    float number = 0;
    std::string text {};
    // Stays 0 for language_name and the two status posts, whose callbacks are given no count.
    LayoutWriteCount seen = 0;
    std::optional<OverlayView> view {};
    std::optional<AnchorSnapshot> anchor {};
    bool auto_height = false;
};

// A caret 2 wide and 20 high. Tests tell anchors apart by left alone.
AnchorSnapshot caret_anchor(std::int32_t left)
{
    AnchorSnapshot anchor;
    anchor.target = ScreenRect::make(left, 100, left + 2, 120);
    anchor.window = work_area;
    anchor.work_area = work_area;
    anchor.label = "uia2 caret";
    return anchor;
}

// Views with the same x and text compare equal, so calling this twice with 10 gives a repeated
// view and 10 then 30 a changed one. The width of 560 matches the default overlay width cell.
OverlayView panel_at(std::int32_t x, std::string text = "Hallo")
{
    OverlayView view;
    view.panel_visible = true;
    view.x = x;
    view.y = 132;
    view.width = 560;
    view.height = 72;
    view.translated_text = std::move(text);
    return view;
}

// The counterpart of panel_at with the dot as the visible face; it carries no text.
OverlayView dot_at(std::int32_t x)
{
    OverlayView view;
    view.dot_visible = true;
    view.x = x;
    view.y = 126;
    view.width = 22;
    view.height = 22;
    return view;
}

class WorkerLoopTest : public ::testing::Test {
protected:
    // With the handle stored, a test puts the settings window in front just by setting foreground
    // to settings_hwnd.
    WorkerLoopTest() { cells.settings_window_handle->store(settings_hwnd); }

    WorkerUiPosts posts()
    {
        WorkerUiPosts p;
        // The post is stored before the answer is given, so a refused post is still found in
        // posted. The flag is read at the time of the post, which lets a test start refusing in
        // the middle.
        const auto record = [this](Post post) {
            posted.push_back(std::move(post));
            return !refuse_posts;
        };
        p.panel_width = [record](float v, LayoutWriteCount seen) {
            return record({ .kind = "panel_width", .number = v, .seen = seen });
        };
        p.status_bar_height = [record](float v, LayoutWriteCount seen) {
            return record({ .kind = "status_bar_height", .number = v, .seen = seen });
        };
        p.font_size = [record](float v, LayoutWriteCount seen) {
            return record({ .kind = "font_size", .number = v, .seen = seen });
        };
        p.font_family = [record](std::string v, LayoutWriteCount seen) {
            return record({ .kind = "font_family", .text = std::move(v), .seen = seen });
        };
        p.language_name = [record](std::int32_t language, std::string v) {
            return record({ .kind = "language_name", .number = static_cast<float>(language), .text = std::move(v) });
        };
        p.view = [record](OverlayView view, std::optional<AnchorSnapshot> anchor, bool auto_height,
                          LayoutWriteCount seen) {
            return record({ .kind = "view",
                            .seen = seen,
                            .view = std::move(view),
                            .anchor = anchor,
                            .auto_height = auto_height });
        };
        p.status_pending = [record] { return record({ .kind = "pending" }); };
        p.status_sending = [record] { return record({ .kind = "sending" }); };
        return p;
    }

    // The fakes capture this and read the fixture's fields at call time, so a test can change
    // foreground, clicks or shift_taps after the loop exists.
    WorkerLoop& loop()
    {
        // Building a new loop per call would lose the last posted view, and every repeated view
        // would look new.
        if (!m_loop) {
            WorkerLoopSystem system;
            system.foreground_window = [this] { return foreground; };
            system.click_sequence = [this] {
                if (throw_in_click_sequence) {
                    // Cleared before the throw, so that one read fails and the next cycle runs
                    // normally.
                    throw_in_click_sequence = false;
                    throw std::runtime_error("click counter gone");
                }
                return clicks;
            };
            system.shift_tap_total = [this] { return shift_taps; };
            // A single fake display at scale 1.0, with work_area for both of its rectangles.
            system.placement = testing::fake_display_seams({ { work_area, work_area, 1.0f } });
            // Text height comes from a fake too, so results do not hang on the fonts of the
            // machine.
            system.placement.measure_text_height = testing::fixed_text_height(20);
            m_loop.emplace(cells, snapshot, shared, posts(), std::move(system));
        }
        return *m_loop;
    }

    // One cycle whose step gives `result` (and may click while it runs).
    bool cycle(Result<OverlayView> result, bool click_during_step = false)
    {
        // The scripted step keeps what it was handed. When the loop does not run the step,
        // stepped_with stays as it was, which is how a test sees that the step was skipped. The
        // returned bool is the loop's own: false means the worker should end.
        return loop().run_cycle([&](const WorkerCycleSettings& settings, const WorkerStatusCallbacks& callbacks) {
            stepped_with = settings;
            status_callbacks = callbacks;
            // By now the loop has read the click count for this cycle, so the increment looks like
            // a click that arrived while the step was working.
            if (click_during_step)
                ++clicks;
            return result;
        });
    }

    // Returns copies in posting order. A result kept in a variable does not grow, so it has to be
    // fetched again after further cycles.
    std::vector<Post> posts_of(std::string_view kind) const
    {
        std::vector<Post> found;
        for (const Post& post : posted)
            if (post.kind == kind)
                found.push_back(post);
        return found;
    }

    SharedSettings cells = SharedSettings::make(AppSettings::defaults());
    SharedSettingsSnapshot snapshot = make_settings_snapshot();
    WorkerShared shared = WorkerShared::make();
    std::uintptr_t foreground = editor_hwnd;
    // Above zero, so that clicks - 1 is a valid earlier click.
    std::uint64_t clicks = 7;
    std::uint64_t shift_taps = 3;
    bool refuse_posts = false;
    bool throw_in_click_sequence = false; // the next read of the click counter throws
    std::vector<Post> posted;
    // Empty until the step has run once, then the settings of the latest run.
    std::optional<WorkerCycleSettings> stepped_with;
    // Kept past the cycle so that a test can call them itself.
    WorkerStatusCallbacks status_callbacks;

private:
    // Declared last and so destroyed first, while the cells, the records and the fields its
    // callbacks use still exist.
    std::optional<WorkerLoop> m_loop;
};

TEST_F(WorkerLoopTest, OverlayOffPostsOverlayDisabledOnceWithoutRunningTheStep)
{
    cells.overlay_enabled->store(false);
    // Three cycles show both halves: the first posts the hidden view, the other two find it
    // unchanged.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cycle(panel_at(10)));
    const std::vector<Post> views = posts_of("view");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(*views[0].view, hidden_view("Overlay disabled"));
    EXPECT_FALSE(stepped_with);
}

// The UI thread hides the overlay itself as it switches it off. Switched off and on again between two
// cycles (a cycle that takes long, the switch flipped quickly), the overlay must not stay empty: the
// same panel goes out again. Without a hide in between, the repeated view is not posted.
TEST_F(WorkerLoopTest, APanelHiddenBySwitchingOffAndOnBetweenTwoCyclesIsPostedAgain)
{
    cycle(panel_at(10));
    cells.overlay_enabled->store(false);
    // The switch is back on before the next cycle reads it, so this note is the one sign left that
    // the panel was hidden.
    cells.note_switch_off_hide();
    cells.overlay_enabled->store(true);
    cycle(panel_at(10));
    // The third, equal view must not go out: one note allows one repeat.
    cycle(panel_at(10));
    const std::vector<Post> views = posts_of("view");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(*views[1].view, panel_at(10));
    // The last cycle posted nothing, but a panel is showing, so the worker may not sleep.
    EXPECT_FALSE(loop().quietly_showing_nothing());
}

TEST_F(WorkerLoopTest, ChangedViewsArePostedAndRepeatedOnesAreNot)
{
    // Three cycles give two posts: 10 is new, the second 10 is a repeat, 30 is a change.
    cycle(panel_at(10));
    cycle(panel_at(10));
    cycle(panel_at(30));
    const std::vector<Post> views = posts_of("view");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].view->x, 10);
    EXPECT_EQ(views[1].view->x, 30);
    EXPECT_TRUE(views[1].auto_height);
}

// The worker may sleep until input only once a cycle posted nothing while the overlay shows nothing.
TEST_F(WorkerLoopTest, QuietlyShowingNothingOnlyAfterAnUnchangedHiddenView)
{
    EXPECT_FALSE(loop().quietly_showing_nothing()) << "nothing posted yet";
    cycle(hidden_view("No typing anchor"));
    EXPECT_FALSE(loop().quietly_showing_nothing()) << "the hidden view was just posted";
    cycle(hidden_view("No typing anchor"));
    EXPECT_TRUE(loop().quietly_showing_nothing());
    // The second of these cycles posts nothing, which separates "unchanged" from "showing
    // nothing".
    cycle(panel_at(10));
    cycle(panel_at(10));
    EXPECT_FALSE(loop().quietly_showing_nothing()) << "a panel is shown";
    cycle(hidden_view("Text auto-hidden"));
    cycle(hidden_view("Text auto-hidden"));
    EXPECT_TRUE(loop().quietly_showing_nothing());
}

TEST_F(WorkerLoopTest, StepErrorShowsCoordinatorErrorExceptWhileTheSettingsWindowIsInFront)
{
    cycle(make_error("failed to poll"));
    ASSERT_EQ(posts_of("view").size(), 1u);
    EXPECT_EQ(*posts_of("view")[0].view, hidden_view("Coordinator error"));

    // Gives the overlay a panel to keep, and raises the count of views to two.
    cycle(panel_at(10));
    foreground = settings_hwnd;
    cycle(make_error("failed to poll"));
    // Still the error and the panel: with the settings window in front, a failed step does not
    // replace the panel.
    EXPECT_EQ(posts_of("view").size(), 2u);
}

// An exception outside the step (a seam, a mirror post) ends that cycle as a failed step would, never
// the worker: the loop goes on and its next cycle shows what it finds.
TEST_F(WorkerLoopTest, ExceptionOutsideTheStepShowsCoordinatorErrorAndTheLoopGoesOn)
{
    cycle(panel_at(10));
    throw_in_click_sequence = true;
    // Starts as false so that the check below also fails if the cycle throws before it assigns.
    bool went_on = false;
    EXPECT_NO_THROW(went_on = cycle(panel_at(20)));
    EXPECT_TRUE(went_on);
    std::vector<Post> views = posts_of("view");
    ASSERT_EQ(views.size(), 2u);
    // The panel at 20 did not get out in the failed cycle; the error view took its place.
    EXPECT_EQ(*views[1].view, hidden_view("Coordinator error"));

    EXPECT_TRUE(cycle(panel_at(20)));
    views = posts_of("view");
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[2].view->x, 20);
}

TEST_F(WorkerLoopTest, WhileTheSettingsWindowIsInFrontTheLastPanelStaysAndFollowsTheLayout)
{
    cycle(panel_at(10));
    foreground = settings_hwnd;
    // The kept panel was made 560 wide. The new width is the change that gets it posted again.
    cells.overlay_width->store(700);
    // The step's dot is not shown: the view that goes out is the earlier panel, with its text, at
    // 700.
    cycle(dot_at(10));
    const std::vector<Post> views = posts_of("view");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_TRUE(views[1].view->panel_visible);
    EXPECT_EQ(views[1].view->width, 700);
    EXPECT_EQ(views[1].view->translated_text, "Hallo");
    EXPECT_FALSE(stepped_with->hover_enabled);
}

TEST_F(WorkerLoopTest, WhileTheSettingsWindowIsInFrontWithoutAPanelNothingIsPosted)
{
    // Hover is switched on so that the false seen later can come only from the settings window
    // being in front.
    cells.hover_to_translate_enabled->store(true);
    cycle(dot_at(10));
    EXPECT_TRUE(stepped_with->hover_enabled);
    foreground = settings_hwnd;
    cycle(hidden_view("No text anchor"));
    EXPECT_FALSE(stepped_with->hover_enabled);
    // The one post is the dot of the first cycle; the hidden view of the second is held back.
    EXPECT_EQ(posts_of("view").size(), 1u);
}

TEST_F(WorkerLoopTest, ClickDuringTheCycleDropsItsViewAndTheNextCyclePostsIt)
{
    // The count goes from 7 to 8 during the step, so the view belongs to an outdated click.
    cycle(panel_at(10), /*click_during_step=*/true);
    EXPECT_TRUE(posts_of("view").empty());
    cycle(panel_at(10));
    // The dropped view must not be remembered as posted, or this equal one would count as a repeat
    // and stay away.
    EXPECT_EQ(posts_of("view").size(), 1u);
}

TEST_F(WorkerLoopTest, TrackedAnchorGoesAlongOnlyForTheClickCurrentAtTheStartOfTheCycle)
{
    // Click 6 while the current one is 7: the anchor is stale.
    shared.tracked_anchor->store(TrackedAnchor { clicks - 1, caret_anchor(50) });
    cycle(panel_at(10));
    EXPECT_FALSE(posts_of("view").back().anchor);
    // A posted view takes the anchor out of its slot even when it is too old to send.
    EXPECT_EQ(shared.tracked_anchor->load().value(), std::nullopt);

    shared.tracked_anchor->store(TrackedAnchor { clicks, caret_anchor(60) });
    cycle(panel_at(20));
    EXPECT_EQ(posts_of("view").back().anchor, caret_anchor(60));

    // An unchanged view leaves the tracked anchor for a later one.
    shared.tracked_anchor->store(TrackedAnchor { clicks, caret_anchor(70) });
    cycle(panel_at(20));
    EXPECT_TRUE(shared.tracked_anchor->load().value());
}

TEST_F(WorkerLoopTest, PostedViewsFeedTheDotToggleRecords)
{
    cycle(panel_at(10));
    EXPECT_EQ(shared.last_panel_view->load().value(), panel_at(10));
    EXPECT_FALSE(shared.dot_toggled->load());

    // One more than the 3 taps at the start, as if Shift had been tapped before the dot came up.
    shift_taps = 4;
    cycle(dot_at(10));
    EXPECT_TRUE(shared.dot_toggled->load());
    EXPECT_EQ(shared.last_panel_view->load().value(), panel_at(10));
    EXPECT_EQ(shared.dot_toggled->flip_for(4), std::nullopt) << "the posted face records the taps it counts";
    // Total 4 is already counted by the posted dot and gives no flip; total 5 holds one new tap
    // and does.
    EXPECT_EQ(shared.dot_toggled->flip_for(5), true);

    shared.dot_toggled->store(false, 5);
    // A hidden view does not set the dot record, nor does it replace the last panel.
    cycle(hidden_view("No typing anchor"));
    EXPECT_FALSE(shared.dot_toggled->load());
    EXPECT_EQ(shared.last_panel_view->load().value(), panel_at(10));
}

TEST_F(WorkerLoopTest, RefusedViewPostEndsTheWorkerAndARefusedMirrorPostDoesNot)
{
    EXPECT_TRUE(cycle(panel_at(10)));
    refuse_posts = true;
    snapshot->publish(SettingsWindowSnapshot { .panel_width = 600 });
    // The view has to repeat here. A changed one would be refused as well and end the worker,
    // hiding that the refused width post alone does not.
    EXPECT_TRUE(cycle(panel_at(10)));
    EXPECT_EQ(posts_of("panel_width").size(), 1u);
    // A new x forces a view post, and its refusal makes the cycle return false.
    EXPECT_FALSE(cycle(panel_at(20)));
}

TEST_F(WorkerLoopTest, StatusCallbacksPostTheirColours)
{
    cycle(panel_at(10));
    // Called after the cycle has returned: the callbacks post directly and need no running step.
    status_callbacks.on_debounce_started();
    status_callbacks.on_ai_request_started();
    EXPECT_EQ(posts_of("pending").size(), 1u);
    EXPECT_EQ(posts_of("sending").size(), 1u);
}

TEST_F(WorkerLoopTest, MirrorPostsTheWindowsLayoutOnceWithItsSnapshotsCountAndWritesNoCell)
{
    // The UI thread has just stored 600 itself; the snapshot still shows the window before that edit.
    cells.overlay_width->store(600);
    cells.overlay_panel_height->store(90);
    SettingsWindowSnapshot window;
    // Rounded to a whole number: 555.5 is posted as 556.
    window.panel_width = 555.5f;
    window.unlimited_lines = true;
    window.auto_panel_height = false;
    window.panel_height = 43.4f;
    // Above the upper limit, so 8 is posted.
    window.status_bar_thickness = 9.5f;
    window.selected_font = 2;
    window.selected_language = 3;
    // Already the right name for language 3, so nothing is written back.
    window.selected_language_name = "Korean";
    snapshot->note_layout_write();
    snapshot->note_layout_write();
    // Published after the two notes, so the record carries the count 2 that the posts must repeat.
    snapshot->publish(window);
    // The font size is taken from a cell, not from the snapshot, and 40 is limited to 36 for both
    // the post and the step.
    cells.translated_font_size->store(40.0f);

    cycle(panel_at(10));
    // The same record again: the counts of one below show that it is not mirrored twice.
    cycle(panel_at(10));

    // The cells are the UI thread's: the worker reads them and writes none.
    EXPECT_EQ(cells.overlay_width->load(), 600u);
    EXPECT_FALSE(cells.overlay_unlimited_lines_enabled->load());
    EXPECT_TRUE(cells.overlay_auto_height_enabled->load());
    EXPECT_EQ(cells.overlay_panel_height->load(), 90u);
    // The step works with the cell's 600, not with the 556 posted from the older snapshot.
    EXPECT_EQ(stepped_with->overlay_width, 600u);

    ASSERT_EQ(posts_of("panel_width").size(), 1u);
    EXPECT_EQ(posts_of("panel_width")[0].number, 556.0f);
    ASSERT_EQ(posts_of("status_bar_height").size(), 1u);
    EXPECT_EQ(posts_of("status_bar_height")[0].number, 8.0f);
    ASSERT_EQ(posts_of("font_size").size(), 1u);
    EXPECT_EQ(posts_of("font_size")[0].number, 36.0f);
    ASSERT_EQ(posts_of("font_family").size(), 1u);
    EXPECT_EQ(posts_of("font_family")[0].text, overlay_font_family(2));
    EXPECT_TRUE(posts_of("language_name").empty());
    for (const Post& post : posted) {
        // These two have no count to check.
        if (post.kind == "pending" || post.kind == "sending")
            continue;
        EXPECT_EQ(post.seen, 2u) << post.kind << " carries the count of the snapshot it came from";
    }

    EXPECT_EQ(stepped_with->font_size, 36.0f);
    EXPECT_EQ(stepped_with->font_family, overlay_font_family(2));
    EXPECT_TRUE(posts_of("view").back().auto_height) << "the cell's, not the snapshot's";
}

TEST_F(WorkerLoopTest, TheFirstRecordPostsEveryMirroredValueEvenWhenItEqualsTheLoopsStartingValues)
{
    // The overlay's own panel width is the default until the worker's first post: the low bound must be
    // posted too.
    snapshot->publish(SettingsWindowSnapshot { .panel_width = 440.0f, .status_bar_thickness = 4.0f });
    cycle(panel_at(10));
    // A second cycle on the same record must add no posts.
    cycle(panel_at(10));
    ASSERT_EQ(posts_of("panel_width").size(), 1u);
    EXPECT_EQ(posts_of("panel_width")[0].number, 440.0f);
    ASSERT_EQ(posts_of("status_bar_height").size(), 1u);
    EXPECT_EQ(posts_of("status_bar_height")[0].number, 4.0f);
    ASSERT_EQ(posts_of("font_size").size(), 1u);
    EXPECT_EQ(posts_of("font_size")[0].number, 15.0f);
    ASSERT_EQ(posts_of("font_family").size(), 1u);
    EXPECT_EQ(posts_of("font_family")[0].text, overlay_font_family(0));
}

TEST_F(WorkerLoopTest, ANewerRecordPostsTheMirroredValuesAgainWhichTheUiThreadMayHaveDroppedAsStale)
{
    snapshot->publish(SettingsWindowSnapshot { .panel_width = 600.0f });
    cycle(panel_at(10));
    ASSERT_EQ(posts_of("panel_width").size(), 1u);
    EXPECT_EQ(posts_of("panel_width")[0].seen, 0u);

    // A layout write of another value (the line limit) made that post stale; the window's width is the same.
    snapshot->note_layout_write();
    snapshot->publish(SettingsWindowSnapshot { .panel_width = 600.0f });
    cycle(panel_at(10));
    // Same record as the cycle before, so the number of posts stays at two.
    cycle(panel_at(10));
    ASSERT_EQ(posts_of("panel_width").size(), 2u);
    EXPECT_EQ(posts_of("panel_width")[1].number, 600.0f);
    EXPECT_EQ(posts_of("panel_width")[1].seen, 1u);
    for (const char* kind : { "status_bar_height", "font_size", "font_family" }) {
        ASSERT_EQ(posts_of(kind).size(), 2u) << kind;
        EXPECT_EQ(posts_of(kind)[1].seen, 1u) << kind;
    }
}

TEST_F(WorkerLoopTest, MirrorWritesTheLanguageNameBackOnceUntilTheSnapshotShowsIt)
{
    // Index 9 is answered with language 7 and its name, so the post carries 7 rather than the raw
    // 9.
    snapshot->publish(SettingsWindowSnapshot { .selected_language = 9, .selected_language_name = "" });
    cycle(panel_at(10));
    // The snapshot still shows the blank name, yet the post is not repeated while the answer is
    // outstanding.
    cycle(panel_at(10));
    ASSERT_EQ(posts_of("language_name").size(), 1u);
    EXPECT_EQ(posts_of("language_name")[0].text, "Spanish");
    EXPECT_EQ(posts_of("language_name")[0].number, 7.0f) << "for the language the window showed";

    snapshot->update([](SettingsWindowSnapshot& values) { values.selected_language_name = "Spanish"; });
    // This cycle sees the name arrive. After that, a different name counts as a new mismatch and
    // is written back again, which makes two posts.
    cycle(panel_at(10));
    snapshot->update([](SettingsWindowSnapshot& values) { values.selected_language_name = "Other"; });
    cycle(panel_at(10));
    EXPECT_EQ(posts_of("language_name").size(), 2u);
}

TEST_F(WorkerLoopTest, WithoutTheSettingsWindowNothingIsMirrored)
{
    snapshot->publish(SettingsWindowSnapshot { .panel_width = 700 });
    // The width of 700 published just before must not be used once the window is gone.
    snapshot->publish_window_gone();
    cycle(panel_at(10));
    EXPECT_EQ(cells.overlay_width->load(), 560u);
    EXPECT_TRUE(posts_of("panel_width").empty());
    // Without a window the step still gets usable values: the default size 15 and font 0.
    EXPECT_EQ(stepped_with->font_size, 15.0f);
    EXPECT_EQ(stepped_with->font_family, overlay_font_family(0));
}

TEST_F(WorkerLoopTest, TheStepGetsTheCellsOfThisCycle)
{
    cells.select_to_translate_enabled->store(false);
    cells.always_dot_enabled->store(true);
    cells.hover_trigger_delay_ms->store(1234);
    cells.target_language_index->store(5);
    cells.translation_provider_index->store(1);
    cells.overlay_line_limit->store(6);
    // The loop is created by this very call, after the stores, and reads the cells for the cycle.
    cycle(panel_at(10));
    EXPECT_FALSE(stepped_with->select_to_translate_enabled);
    EXPECT_TRUE(stepped_with->always_dot_enabled);
    EXPECT_EQ(stepped_with->hover_trigger_delay_ms, 1234u);
    EXPECT_EQ(stepped_with->target_language_index, 5u);
    EXPECT_EQ(stepped_with->translation_provider_index, 1u);
    EXPECT_EQ(stepped_with->overlay_line_limit, 6u);
}

// One row of the endpoint table: what the window shows, and the address and key the step must then
// receive.
struct EndpointCase {
    const char* name;
    std::optional<SettingsWindowSnapshot> window; // none: the window is gone
    std::string base_url;
    std::string api_key;
};

TEST_F(WorkerLoopTest, AiEndpointComesFromTheSnapshotWithBlankFieldsStandingForTheDefaults)
{
    // Read from the same functions that supply the defaults, so the test holds whatever values
    // they return.
    const std::string deployment_url(default_ai_base_url());
    const std::string deployment_key(default_ai_api_key());
    const EndpointCase cases[] = {
        { "window gone", std::nullopt, deployment_url, deployment_key },
        { "both blank", SettingsWindowSnapshot { .ai_base_url_text = " ", .ai_api_key_text = "" }, deployment_url,
          deployment_key },
        { "trimmed",
          SettingsWindowSnapshot { .ai_base_url_text = " http://127.0.0.1:9/v1\t", .ai_api_key_text = " k " },
          "http://127.0.0.1:9/v1", "k" },
        // The deployment's key never goes to a server the user chose.
        { "own server, blank key", SettingsWindowSnapshot { .ai_base_url_text = "http://10.0.0.2/v1" },
          "http://10.0.0.2/v1", "" },
    };
    // All rows run through one loop, so the endpoint must be worked out anew in each cycle; a
    // value kept from the previous row would fail the next.
    for (const EndpointCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Publishing also brings the window back after the first row reported it gone.
        if (c.window)
            snapshot->publish(*c.window);
        else
            snapshot->publish_window_gone();
        // The view repeats from row to row and is not posted again, but the step still runs and
        // receives fresh settings.
        cycle(panel_at(10));
        EXPECT_EQ(stepped_with->ai_base_url, c.base_url);
        EXPECT_EQ(stepped_with->ai_api_key, c.api_key);
    }
}

} // namespace
} // namespace vexilo
