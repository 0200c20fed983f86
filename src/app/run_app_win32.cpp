#include "src/app/run_app.h"

#include <windows.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "src/app/handlers/loaded_settings.h"
#include "src/app/handlers/settings_handlers.h"
#include "src/app/settings_form/settings_form.h"
#include "src/app/settings_snapshot/settings_snapshot.h"
#include "src/app/threads/start_worker.h"
#include "src/app/threads/ui_post.h"
#include "src/app/threads/worker_stop.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_listener.h"
#include "src/overlay_window/overlay_window_ops_win32.h"
#include "src/settings/settings_file.h"
#include "src/tray/tray_icon_win32.h"
#include "src/win32/thread_stack.h"
#include "src/win32/toolkit_window.h"
#include "toolkit/win32/backend.h"

namespace vexilo {
namespace {

constexpr char product_name[] = "Vexilo";

Error toolkit_error(const toolkit::PlatformError& error) { return Error(error.message); }

// What run_app builds, released in a fixed order whether the loop ended or a start-up step failed: the
// window handle cell, the font size cell, the tray icon, the other cells in reverse order of creation,
// the snapshot's publisher, the settings window (with its handlers and their drag state), the overlay.
struct RunningSystem {
    std::optional<OverlayWindow> overlay;
    std::optional<SettingsWindow> settings;
    std::optional<SharedSettings> cells;
    std::shared_ptr<SettingsSnapshotPublisher> snapshot_publisher;
    std::optional<TrayIcon> tray;

    RunningSystem() = default;
    RunningSystem(const RunningSystem&) = delete;
    RunningSystem& operator=(const RunningSystem&) = delete;

    ~RunningSystem()
    {
        if (cells) {
            cells->settings_window_handle.reset();
            cells->translated_font_size.reset();
        }
        tray.reset();
        cells.reset(); // members go in reverse order of declaration, which is the order of creation
        snapshot_publisher.reset();
        settings.reset();
        overlay.reset();
    }
};

// The settings from the file, or the defaults after one line on standard error with the whole chain and
// what becomes of the file; a line more for a stored key that cannot be read. A missing file gives the
// defaults silently.
AppSettings load_startup_settings(SettingsFile& file)
{
    SettingsLoad load = file.load();
    for (const std::string& line : settings_load_report(load))
        std::cerr << line << '\n' << std::flush;
    return std::move(load.settings);
}

// The settings window as a minimised taskbar window, then the overlay as a tool window, styled once as a
// click-through window. Only failing to show a window ends start-up.
Status show_windows(const SettingsWindow& settings, const OverlayWindow& overlay, const SharedSettings& cells,
                    const std::function<void(const char*)>& step_done)
{
    toolkit::Window& settings_window = settings_window_get_window(settings);
    settings_window.set_minimized(true);
    if (toolkit::PlatformStatus shown = settings_window_show(settings); !shown)
        return std::unexpected(toolkit_error(shown.error()));
    apply_settings_window_size(settings);
    (void)set_window_icon(settings_window);
    set_window_corner_preference(settings_window);
    settings_window.set_minimized(true);
    step_done("settings_window_shown");

    // A tool window before it is first shown: made one while shown, it would have to be hidden and shown
    // again for the taskbar to notice (and under Wine the hiding waits up to two seconds for the window
    // manager).
    toolkit::Window& overlay_window = overlay_window_get_window(overlay);
    (void)make_tool_window(overlay_window);
    if (toolkit::PlatformStatus shown = overlay_window_show(overlay); !shown)
        return std::unexpected(toolkit_error(shown.error()));
    (void)set_window_icon(overlay_window);
    (void)style_overlay_window(overlay_window, *cells.overlay_window_styled);
    step_done("overlay_window_shown");
    return {};
}

// The end of the run, after "Quit completely" and when the session ends: the worker finishes the cycle it
// is in (a capture with the restore of the user's clipboard) and a restore it still owes before the
// process ends, which would stop it wherever it is. Bounded: a worker that does not end in time is left.
void finish_run(WorkerStop& worker_stop) { (void)worker_stop.stop_and_wait(); }

} // namespace

Status run_app() { return run_app_with({}); }

Status run_app_with(const RunAppOptions& options)
{
    // The UI thread's toolkit backend (OLE apartment, GDI+, event loop); it outlives everything below.
    toolkit::win32::Win32Backend backend;
    toolkit::win32::Win32EventLoop& loop = backend.win32_loop();
    const UiPost post = ui_post_to(loop.poster());
    RunningSystem system;
    const std::function<void(const char*)> step_done = [&options](const char* step) {
        if (options.on_start_step)
            options.on_start_step(step);
    };
    step_done("toolkit_backend");

    VX_TRY(start_input_hooks());
    step_done("input_hooks");

    toolkit::PlatformResult<OverlayWindow> overlay = overlay_window_new();
    if (!overlay)
        return std::unexpected(toolkit_error(overlay.error()));
    system.overlay.emplace(std::move(*overlay));
    step_done("overlay_window");
    toolkit::PlatformResult<SettingsWindow> settings = settings_window_new();
    if (!settings)
        return std::unexpected(toolkit_error(settings.error()));
    system.settings.emplace(std::move(*settings));
    step_done("settings_window");
    const SettingsWindow& settings_window = *system.settings;
    const OverlayWindow& overlay_window = *system.overlay;

    const auto settings_file =
        std::make_shared<SettingsFile>(options.settings_path.empty() ? settings_file_path() : options.settings_path);
    const AppSettings loaded = load_startup_settings(*settings_file);
    const AppSettings values = startup_values(loaded);
    step_done("settings_load");

    system.cells.emplace(SharedSettings::make(values));
    const SharedSettings& cells = *system.cells;

    push_settings_into_settings_window(settings_window, values);
    push_appearance_into_overlay(overlay_window, values);
    step_done("settings_pushed");

    // The worker reads the settings window's layout values from this snapshot, never from the window.
    const SharedSettingsSnapshot snapshot = make_settings_snapshot();
    system.snapshot_publisher = keep_settings_snapshot_current(settings_window, snapshot, cells);

    SettingsHandlerContext context;
    context.settings = settings_window_as_weak(settings_window);
    context.overlay = overlay_window_as_weak(overlay_window);
    context.cells = cells;
    context.post = post;
    context.quit_event_loop = [&loop] { loop.quit(); };
    context.settings_file = settings_file;
    context.snapshot = snapshot;
    context.edits = std::make_shared<SettingsEdits>(read_settings_window(settings_window));

    // What the settings file is still owed before the run may end, a file edited by hand meanwhile taken
    // over as any save takes it.
    const std::function<void()> save_what_is_owed = settings_owed_saves_action(context);

    // Windows ends the process once the session-end message is answered: the run ends first.
    const SharedWorkerStop worker_stop = std::make_shared<WorkerStop>();
    TrayIcon::Actions tray_actions;
    tray_actions.click = settings_window_reopen_action(context);
    // A forced end may not wait for WM_ENDSESSION: the owed saves are made when Windows asks, and again
    // (for anything saved since) when the session ends.
    tray_actions.session_end_asked = save_what_is_owed;
    tray_actions.session_ending = [worker_stop, &loop, save_what_is_owed] {
        finish_run(*worker_stop);
        save_what_is_owed();
        loop.quit();
    };
    // The overlay's fit into its work area is redone on a change, not on a timer.
    tray_actions.display_changed = [] { report_outside_change(); };
    Result<TrayIcon> tray = TrayIcon::make(product_name, std::move(tray_actions));
    if (!tray)
        return std::unexpected(std::move(tray.error()));
    system.tray.emplace(std::move(*tray));
    step_done("tray_icon");

    install_settings_window_handlers(settings_window, context);
    step_done("handlers");

    // Runs once the loop runs; a refused post leaves the handle cell at 0.
    (void)post([settings = context.settings, cell = cells.settings_window_handle] {
        publish_settings_window_handle(settings, cell);
    });

    WorkerStart start;
    start.post = post;
    start.overlay = context.overlay;
    start.cells = cells;
    start.settings_snapshot = snapshot;
    start.hooks = settings_window_hooks(context);
    start.endpoints = options.endpoints;
    start.stop = worker_stop;
    VX_TRY(start_worker(std::move(start)));
    step_done("worker");

    VX_TRY(show_windows(settings_window, overlay_window, cells, step_done));

    if (options.on_running) {
        (void)post([&options, &settings_window, &overlay_window, &cells, worker_stop] {
            options.on_running(RunningApp { settings_window, overlay_window, cells, worker_stop });
        });
    }

    // Start-up ran deeper than the event loop's handlers usually go.
    release_unused_stack();
    const toolkit::PlatformStatus ran = loop.run();
    finish_run(*worker_stop);
    // A change whose save failed is saved once more before the windows go.
    save_what_is_owed();
    if (!ran)
        return std::unexpected(toolkit_error(ran.error()));
    return {};
}

} // namespace vexilo
