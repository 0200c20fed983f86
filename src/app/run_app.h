#pragma once
// run_app: the program's body. It builds the running system in a fixed order (input hooks, overlay
// window, settings window, settings loaded and clamped, shared cells, both windows filled, tray icon,
// the settings window's handlers, the worker and its threads), shows and styles both windows, runs the
// event loop on the calling thread, which from then on is the UI thread, and releases what it built once
// the loop has ended. Only "Quit completely" ends the loop. A start-up step that fails ends run_app with
// its error, after releasing whatever exists at that moment.
//
// The detached threads (hooks, worker, pollers, AI requests) are not joined: they hold their own cells
// and weak window handles and end with the process. The worker alone is waited for, briefly, at the end
// of the run (after "Quit completely" and when the session ends), so that it finishes a capture with the
// restore of the user's clipboard first. The settings file's pending save, and the save of a change whose
// save failed, are made then too, and already when Windows asks whether the session may end: the process
// may be ended at any time after that. Nothing else is written at exit.
//
// Windows only (defined in run_app_win32.cpp); the start-up values are portable (run_app.cpp), the pushes
// into the windows are the handlers' (loaded_settings.h).
// Main thread, once per process in the program (tests may run it more than once).

#include <filesystem>
#include <functional>

#include "src/app/shared_settings/shared_settings.h"
#include "src/app/threads/worker_stop.h"
#include "src/base/error.h"
#include "src/settings/app_settings.h"
#include "src/translator/translator.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

namespace vexilo {

// What a running program shows to an on-running hook (UI thread, inside the event loop).
struct RunningApp {
    const SettingsWindow& settings;
    const OverlayWindow& overlay;
    const SharedSettings& cells;
    // How the end of the run stops the worker and hears of its end.
    SharedWorkerStop worker_stop;
};

struct RunAppOptions {
    // The settings file; empty: "settings.json" beside the executable.
    std::filesystem::path settings_path;
    // Where the translators go (tests point them at a local server).
    TranslatorEndpoints endpoints;
    // Run once on the UI thread after the event loop has started, after the settings window's handle has
    // been published. An in-process test drives the windows from here and ends with the quit callback.
    std::function<void(const RunningApp&)> on_running;
    // Run on the calling thread after each start-up step with the step's name, in the order of the
    // steps; a benchmark times them and reads the memory each one takes.
    std::function<void(const char* step)> on_start_step;
};

// The program as shipped: the default options.
Status run_app();
Status run_app_with(const RunAppOptions& options);

// The start-up values: the loaded settings brought into their valid ranges.
AppSettings startup_values(const AppSettings& loaded);

} // namespace vexilo
