// The run function under Wine, in process: the real windows, tray icon, handlers, worker and event loop,
// with a settings file of the test's own. From the on-running hook the test raises the settings window's
// callbacks the way its controls do (the control's property first, then its callback with the new
// value), looks at the cells, both windows and the file, and ends with the "Quit completely" callback.
// Linked with the program's resources: the tray icon needs the application icon.

#include "src/app/run_app.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "src/appearance/panel_fonts.h"
#include "src/win32/toolkit_window.h"
#include "tests/support/run_app_in_process_win32.h"
#include "tests/support/temp_folder_win32.h"
#include "toolkit/core/timer.h"

namespace vexilo {
namespace {

using testing::move_panel_width_slider;
using testing::offline_options;
using testing::read_bytes;
using testing::saved_settings;
using testing::TempFolder;
using testing::tray_window;
using testing::write_bytes;

HWND native(const toolkit::Window& window) { return native_window_handle(window).value_or(nullptr); }

TEST(RunApp, StartUpClampsReachCellsAndWindowsTheFileWaitsForTheFirstEditWhichSavesClampedAndQuitEndsIt)
{
    TempFolder folder(L"vexilo-run-app-");
    // A fixed panel height: the automatic one would follow the worker's first re-measure.
    const std::string file_text = R"({
  "overlay_auto_height_enabled": false,
  "overlay_width": 1000,
  "overlay_panel_height": 43.4,
  "overlay_line_limit": 0,
  "accent_bar_height": 9.5,
  "translated_font_size": 20,
  "theme_index": 11
}
)";
    write_bytes(folder.file(), file_text);

    RunAppOptions options = offline_options(folder);
    bool ran = false;
    SharedWorkerStop worker_stop;
    options.on_running = [&](const RunningApp& app) {
        ran = true;
        worker_stop = app.worker_stop;
        const SettingsWindow& window = app.settings;
        const OverlayWindow& overlay = app.overlay;
        const SharedSettings& cells = app.cells;

        // The start-up clamps, in the cells and in both windows.
        EXPECT_EQ(cells.overlay_width->load(), 720u);
        EXPECT_EQ(cells.overlay_panel_height->load(), 44u);
        EXPECT_EQ(cells.overlay_line_limit->load(), 1u);
        EXPECT_EQ(cells.translated_font_size->load(), 20.0f);
        EXPECT_EQ(window.get_panel_width(), 720.0f);
        EXPECT_EQ(window.get_panel_height(), 44.0f);
        EXPECT_EQ(window.get_max_overlay_lines(), 1);
        EXPECT_EQ(window.get_status_bar_thickness(), 8.0f);
        EXPECT_EQ(window.get_translated_text_size(), 20.0f);
        EXPECT_EQ(window.get_selected_theme(), 10);
        EXPECT_EQ(overlay.get_status_bar_height(), 8.0f);
        EXPECT_EQ(overlay.get_font_size(), 20.0f);
        EXPECT_EQ(read_bytes(folder.file()), file_text);

        // Started: a minimised settings window whose handle the worker knows, a styled click-through
        // tool window for the overlay, and the tray icon's window.
        const HWND settings_hwnd = native(settings_window_get_window(window));
        const HWND overlay_hwnd = native(overlay_window_get_window(overlay));
        EXPECT_TRUE(IsIconic(settings_hwnd));
        EXPECT_EQ(cells.settings_window_handle->load(), reinterpret_cast<std::uintptr_t>(settings_hwnd));
        EXPECT_TRUE(IsWindowVisible(overlay_hwnd));
        EXPECT_TRUE(cells.overlay_window_styled->load());
        const LONG_PTR overlay_style = GetWindowLongPtrW(overlay_hwnd, GWL_EXSTYLE);
        EXPECT_TRUE(overlay_style & WS_EX_TOOLWINDOW);
        EXPECT_TRUE(overlay_style & WS_EX_TRANSPARENT);
        EXPECT_NE(tray_window(), nullptr);

        // An edit is in the file at once, with the save-time clamps of every value.
        move_panel_width_slider(window, 555.5f);
        EXPECT_EQ(cells.overlay_width->load(), 556u);
        AppSettings after = saved_settings(folder);
        EXPECT_EQ(after.overlay_width, 556.0f);
        EXPECT_EQ(after.overlay_panel_height, 44.0f);
        EXPECT_EQ(after.overlay_line_limit, 1);
        EXPECT_EQ(after.accent_bar_height, 8.0f);
        EXPECT_EQ(after.translated_font_size, 20.0f);
        EXPECT_EQ(after.theme_index, 10);

        move_panel_width_slider(window, 300.0f);
        EXPECT_EQ(window.get_panel_width(), 440.0f);
        EXPECT_EQ(cells.overlay_width->load(), 440u);
        // A second edit right after the first is written with the burst's last save, at the latest when
        // the run ends.

        window.inner().quit_requested.call();
    };

    const Status result = run_app_with(options);
    EXPECT_TRUE(result) << result.error().to_string();
    EXPECT_TRUE(ran);
    EXPECT_EQ(saved_settings(folder).overlay_width, 440.0f);
    // The worker ended before the run did, and the releases removed the tray icon with its window.
    ASSERT_TRUE(worker_stop);
    EXPECT_TRUE(worker_stop->ended());
    EXPECT_EQ(tray_window(), nullptr);
}

// The layout values of the file, as the overlay must have them once the worker has run a few cycles.
struct StartLayoutCase {
    const char* name;
    const char* file_text;
    float panel_width;
    float status_bar_height;
    float font_size;
    std::int32_t font_index;
};

TEST(RunApp, TheLoadedLayoutIsOnTheOverlayAfterTheWorkersFirstCycles)
{
    const StartLayoutCase cases[] = {
        { "all changed",
          R"({ "overlay_width": 600, "accent_bar_height": 6, "translated_font_size": 22, "overlay_font_index": 2 })",
          600.0f, 6.0f, 22.0f, 2 },
        { "the width's low bound and the default bar, size and font",
          R"({ "overlay_width": 440, "accent_bar_height": 4, "translated_font_size": 15, "overlay_font_index": 0 })",
          440.0f, 4.0f, 15.0f, 0 },
    };
    for (const StartLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder(L"vexilo-run-app-");
        write_bytes(folder.file(), c.file_text);

        RunAppOptions options = offline_options(folder);
        toolkit::Timer poll;
        int polls = 0;
        bool checked = false;
        options.on_running = [&](const RunningApp& app) {
            // Every 50 ms for 1.5 s (about 18 of the worker's cycles): the loop runs meanwhile, so the
            // worker's posts reach the overlay.
            poll.start(toolkit::TimerMode::repeated, toolkit::Milliseconds(50), [&, app] {
                if (++polls < 30)
                    return;
                poll.stop();
                checked = true;
                EXPECT_EQ(app.settings.get_panel_width(), c.panel_width);
                EXPECT_EQ(app.cells.overlay_width->load(), static_cast<std::uint32_t>(c.panel_width));
                EXPECT_EQ(app.overlay.get_panel_width(), c.panel_width);
                EXPECT_EQ(app.overlay.get_status_bar_height(), c.status_bar_height);
                EXPECT_EQ(app.overlay.get_font_size(), c.font_size);
                EXPECT_EQ(app.overlay.get_font_family(), overlay_font_family(c.font_index));
                app.settings.inner().quit_requested.call();
            });
        };

        const Status result = run_app_with(options);
        EXPECT_TRUE(result) << result.error().to_string();
        EXPECT_TRUE(checked);
    }
}

TEST(RunApp, TheSessionsEndStopsTheWorkerBeforeItIsAnsweredAndEndsTheRun)
{
    TempFolder folder(L"vexilo-run-app-");
    RunAppOptions options = offline_options(folder);
    SharedWorkerStop worker_stop;
    bool ended_before_the_answer = false;
    options.on_running = [&](const RunningApp& app) {
        worker_stop = app.worker_stop;
        EXPECT_FALSE(worker_stop->ended());
        ASSERT_NE(tray_window(), nullptr);
        EXPECT_EQ(SendMessageW(tray_window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        // Windows may end the process as soon as this is answered.
        SendMessageW(tray_window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        ended_before_the_answer = worker_stop->ended();
    };

    const Status result = run_app_with(options);
    EXPECT_TRUE(result) << result.error().to_string();
    EXPECT_TRUE(ended_before_the_answer);
    EXPECT_EQ(tray_window(), nullptr) << "the run ended without Quit completely";
}

TEST(RunApp, ACorruptFileGivesOneLineAndTheDefaultsAndIsNotRewritten)
{
    TempFolder folder(L"vexilo-run-app-");
    const std::string corrupt = "{ \"overlay_width\": 600,";
    write_bytes(folder.file(), corrupt);

    RunAppOptions options = offline_options(folder);
    options.on_running = [&](const RunningApp& app) {
        EXPECT_EQ(app.settings.get_panel_width(), 560.0f);
        EXPECT_EQ(app.cells.overlay_width->load(), 560u);
        EXPECT_EQ(read_bytes(folder.file()), corrupt);
        app.settings.inner().quit_requested.call();
    };

    ::testing::internal::CaptureStderr();
    const Status result = run_app_with(options);
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(result) << result.error().to_string();
    EXPECT_EQ(errors.rfind("failed to load portable settings: ", 0), 0u) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    EXPECT_EQ(read_bytes(folder.file()), corrupt);
}

} // namespace
} // namespace vexilo
