// The worker's posts on the UI thread, with the real overlay window and the Win32 backend: a mirrored value
// or a view that the worker worked out before the UI thread's latest layout write never replaces what the
// UI thread wrote. The posts are applied by hand, in the order a slow worker's closures would arrive.

#include "src/app/threads/ui_closures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/appearance/panel_fonts.h"
#include "src/overlay/panel_size.h"
#include "tests/toolkit/win32/pump.h"
#include "toolkit/win32/backend.h"

namespace vexilo {
namespace {

// The backend is declared first, so it is constructed before the window and would be destroyed
// after it.
struct Desktop {
    toolkit::win32::Win32Backend backend;
    std::optional<OverlayWindow> overlay;
};

// One overlay window serves the whole suite, while gtest builds a new fixture object, with its own
// cells, snapshot and target, for each test. Values that a test leaves in the window are still
// there for the next one, so a test has to post what it later reads.
class UiClosuresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new Desktop;
        // A failed creation leaves the optional empty; SetUp turns that into a failure of each
        // test instead of a dereference of nothing.
        if (auto made = overlay_window_new()) {
            desktop->overlay.emplace(std::move(*made));
            (void)overlay_window_show(*desktop->overlay);
            toolkit::test::pump();
        }
    }
    static void TearDownTestSuite()
    {
        desktop->overlay.reset();
        delete desktop;
        desktop = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can use overlay()
        // without checking.
        ASSERT_TRUE(desktop->overlay) << "no overlay window";
        target.overlay = overlay_window_as_weak(overlay());
        target.cells = cells;
        // The target works with the same snapshot and cells as the fixture: a layout write noted
        // or a width stored by a test must be visible to the functions that are given the target.
        target.snapshot = snapshot;
        target.placement = win32_placement_seams();
    }

    static const OverlayWindow& overlay() { return *desktop->overlay; }

    // The height of 72 differs from the stored panel height of 90 that the layout tests use, so
    // the height shown tells which of the two was taken.
    static OverlayView panel(std::int32_t width)
    {
        OverlayView view;
        view.panel_visible = true;
        view.x = 200;
        view.y = 200;
        view.width = width;
        view.height = 72;
        view.translated_text = "Hallo";
        return view;
    }

    static Desktop* desktop;
    SharedSettings cells = SharedSettings::create(AppSettings::defaults());
    SharedSettingsSnapshot snapshot = make_settings_snapshot();
    WorkerUiTarget target;
};

Desktop* UiClosuresTest::desktop = nullptr;

TEST_F(UiClosuresTest, AMirroredValueFromBeforeTheLatestLayoutWriteIsDroppedAndANewerOneApplies)
{
    // The three values of a case differ from one another, so a post wrongly dropped or wrongly
    // applied shows in the window.
    struct Case {
        const char* what;
        std::function<void(float, LayoutWriteCount)> post;
        std::function<float()> shown;
        float current, stale, newer;
    };
    const std::vector<Case> cases {
        { "panel width", [&](float v, LayoutWriteCount seen) { apply_mirrored_panel_width(target, v, seen); },
          [] { return overlay().get_panel_width(); }, 600.0f, 560.0f, 640.0f },
        { "status bar", [&](float v, LayoutWriteCount seen) { apply_mirrored_status_bar_height(target, v, seen); },
          [] { return overlay().get_status_bar_height(); }, 6.0f, 4.0f, 7.0f },
        { "font size", [&](float v, LayoutWriteCount seen) { apply_mirrored_font_size(target, v, seen); },
          [] { return overlay().get_font_size(); }, 20.0f, 15.0f, 24.0f },
    };
    for (const Case& c : cases) {
        // The count is taken before the edit and kept, as a slow worker would hold it. For the
        // panel width, 600 applies with this count; after the noted write 560 with the same count
        // leaves 600, and 640 with a freshly read count applies.
        const LayoutWriteCount worker_saw = snapshot->layout_writes();
        c.post(c.current, worker_saw);
        EXPECT_EQ(c.shown(), c.current) << c.what << ": nothing written since";

        // The user's edit, then the worker's post from before it.
        snapshot->note_layout_write();
        c.post(c.stale, worker_saw);
        EXPECT_EQ(c.shown(), c.current) << c.what << ": the stale post is dropped";

        c.post(c.newer, snapshot->layout_writes());
        EXPECT_EQ(c.shown(), c.newer) << c.what << ": a post from the newer snapshot applies";
    }

    // The family is a string, so it stands outside the table of floats: family 2 applies, then
    // family 1 with the outdated count must leave it.
    const LayoutWriteCount worker_saw = snapshot->layout_writes();
    apply_mirrored_font_family(target, std::string(overlay_font_family(2)), worker_saw);
    snapshot->note_layout_write();
    apply_mirrored_font_family(target, std::string(overlay_font_family(1)), worker_saw);
    EXPECT_EQ(overlay().get_font_family(), overlay_font_family(2));
}

TEST_F(UiClosuresTest, AViewMadeBeforeTheLatestLayoutWriteIsSizedForTheLayoutTheUiThreadHasNow)
{
    // With automatic height off, the stored 90 decides the height once a view has to be sized
    // again.
    cells.overlay_auto_height_enabled->store(false);
    cells.overlay_panel_height->store(90);
    cells.overlay_width->store(700);
    const LayoutWriteCount worker_saw = snapshot->layout_writes();
    apply_view_on_ui(target, panel(700), std::nullopt, false, worker_saw);
    EXPECT_EQ(overlay().get_panel_width(), 700.0f);
    EXPECT_EQ(overlay().get_panel_height(), 72.0f) << "a current view applies as it is";

    // The user narrows the panel; a view the worker made with the old width arrives afterwards.
    cells.overlay_width->store(480);
    snapshot->note_layout_write();
    // The same view with the old count is not dropped like a mirrored value: its visibility and
    // text still apply, but the width becomes 480 and the height follows from 90 instead of 72.
    apply_view_on_ui(target, panel(700), std::nullopt, false, worker_saw);
    EXPECT_TRUE(overlay().get_panel_visible());
    EXPECT_EQ(overlay().get_translated_text(), "Hallo");
    EXPECT_EQ(overlay().get_panel_width(), 480.0f);
    EXPECT_EQ(overlay().get_panel_height(), static_cast<float>(panel_total_height(90, false)));
}

TEST_F(UiClosuresTest, TheLastPanelBroughtBackByAShiftTapHasTheLayoutTheUiThreadHasNow)
{
    cells.overlay_auto_height_enabled->store(false);
    cells.overlay_panel_height->store(90);
    cells.overlay_width->store(700);
    apply_view_on_ui(target, panel(700), std::nullopt, false, snapshot->layout_writes());
    // The user narrows the panel after the worker sent it.
    cells.overlay_width->store(480);
    snapshot->note_layout_write();

    // The first tap shows the dot and the second brings the panel back. Both calls pass the view
    // of width 700, so 480 can only come from the cell written since.
    DotToggledCell dot_toggled(false, 0);
    show_dot_tap_on_ui(target, dot_toggled, 1, panel(700));
    EXPECT_TRUE(overlay().get_dot_visible());
    show_dot_tap_on_ui(target, dot_toggled, 2, panel(700));
    EXPECT_TRUE(overlay().get_panel_visible());
    EXPECT_EQ(overlay().get_panel_width(), 480.0f);
}

} // namespace
} // namespace vexilo
