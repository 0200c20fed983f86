#pragma once
// start_worker: the worker's shared records and its five long-lived threads, all detached:
//
// | thread                | wakes                                   | job                                   |
// |-----------------------|-----------------------------------------|---------------------------------------|
// | overlay toggle poller | at a key event or a Shift sequence's end | three Shift taps switch the overlay   |
// | dot toggle poller     | at a key event or a Shift sequence's end | one Shift tap: the panel or the dot   |
// | anchor tracker        | at a click or key; 20 ms while tracking | after a click, overlay to the caret   |
// | refresh pulse         | 500 ms while a face is shown            | keeps the overlay in its work area    |
// | worker                | 80 ms or at a due clipboard read; idle: | one capture-to-view cycle (WorkerLoop) |
// |                       | at input, an answer, a setting or the   |                                       |
// |                       | stop; at a change on screen 80 ms after |                                       |
// |                       | the last cycle's start at the soonest;  |                                       |
// |                       | at a part's deadline, 1 s at longest    |                                       |
//
// The sleepers wait on InputWaiter (src/hotkey/input_waiter.h), which the hooks wake; without a wake-up
// they poll at the periods they replace (15 ms, 20 ms and 80 ms). The pulse waits on FaceWatch.
//
// Each thread reaches the UI thread only by posting closures and ends when a post is refused (the event
// loop has ended); nothing joins them. The worker also ends when the run asks it to stop (WorkerStop):
// after the cycle it is in, and after the last, patient try of a clipboard restore it still owes. An
// exception escaping a thread ends that thread with one line on standard error. Windows only (defined in
// start_worker_win32.cpp); the header is portable.

#include <functional>
#include <memory>

#include "src/app/settings_snapshot/settings_snapshot.h"
#include "src/app/shared_settings/shared_settings.h"
#include "src/app/threads/settings_window_hooks.h"
#include "src/app/threads/ui_post.h"
#include "src/app/threads/worker_stop.h"
#include "src/app/worker/worker_shared.h"
#include "src/base/error.h"
#include "src/text_capture/uia_capture_engine.h"
#include "src/translator/translator.h"
#include "ui/overlay_window.h"

namespace vexilo {

struct WorkerStart {
    UiPost post;
    OverlayWindowWeak overlay;
    SharedSettings cells;
    // The settings window's mirrored values, kept current by the UI thread.
    SharedSettingsSnapshot settings_snapshot;
    // Run on the UI thread; empty hooks are skipped.
    std::shared_ptr<const SettingsWindowHooks> hooks;
    // Where the Google translator goes (tests point it at a local server).
    TranslatorEndpoints endpoints;
    // Makes the worker's UI Automation engine; empty means the real one.
    std::function<Result<UiaCaptureEngine>()> make_uia_engine;
    // Where the run asks the worker to stop and hears of its end; empty: the worker ends with the loop.
    SharedWorkerStop stop;
};

// Call once, on the UI thread, after the cells exist and before the windows are shown. Gives the shared
// records; fails with "failed to start worker threads" when a thread cannot be created (the threads
// started before it keep running).
Result<WorkerShared> start_worker(WorkerStart start);

} // namespace vexilo
