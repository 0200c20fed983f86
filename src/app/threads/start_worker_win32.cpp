#include "src/app/threads/start_worker.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "src/anchor/anchor_providers.h"
#include "src/app/state/fallback_anchors.h"
#include "src/app/threads/anchor_tracker.h"
#include "src/app/threads/guarded_run.h"
#include "src/app/threads/toggle_pollers.h"
#include "src/app/threads/ui_closures.h"
#include "src/app/threads/worker_loop.h"
#include "src/app/threads/worker_pause.h"
#include "src/app/threads/worker_rest.h"
#include "src/app/threads/worker_run.h"
#include "src/app/worker/worker_parts.h"
#include "src/hotkey/input_counters.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_listener.h"
#include "src/hotkey/input_rings.h"
#include "src/hotkey/input_waiter.h"
#include "src/hotkey/window_events_win32.h"
#include "src/overlay/placement_seams.h"
#include "src/win32/thread_stack.h"
#include "src/win32/window_queries.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

// The pollers' periods while they cannot sleep until input (no wake-up for them), and the tracker's
// while it follows the caret.
constexpr auto toggle_poll_period = 15ms;
constexpr auto anchor_tracker_period = 20ms;
constexpr auto refresh_pulse_period = 500ms;

std::uintptr_t foreground_handle() { return reinterpret_cast<std::uintptr_t>(foreground_window().value_or(nullptr)); }

// Whether the user's last input (of any kind, moves too) is younger than the span; true when unknown.
bool input_within(std::chrono::milliseconds span)
{
    LASTINPUTINFO info {};
    info.cbSize = sizeof info;
    if (!GetLastInputInfo(&info))
        return true;
    return GetTickCount() - info.dwTime < static_cast<DWORD>(span.count());
}

std::uint64_t click_sequence()
{
    const std::optional<LastClick> click = load_last_click();
    return click ? click->sequence : 0;
}

void overlay_toggle_thread(UiPost post, OverlayWindowWeak overlay, SharedSettings cells,
                           std::shared_ptr<const SettingsWindowHooks> hooks)
{
    // The counts change only at a key event or when a pending sequence ends; the waiter is made before
    // the first look, so no event falls between.
    InputWaiter waiter({ .keys = true }, toggle_poll_period);
    OverlayTogglePoller poller(
        [] { return load_triple_shift_count(); },
        [&] { return post([overlay, cells, hooks] { toggle_overlay_enabled(overlay, cells, *hooks); }); });
    while (poller.step())
        waiter.wait_until(pending_shift_sequence_end());
}

void dot_toggle_thread(UiPost post, std::shared_ptr<const WorkerUiTarget> target, WorkerShared shared)
{
    InputWaiter waiter({ .keys = true }, toggle_poll_period);
    DotTogglePoller poller([] { return load_shift_tap_total(); }, shared.last_panel_view,
                           [&](OverlayView last_panel, std::uint64_t tap_total) {
                               return post(
                                   [target, dot_toggled = shared.dot_toggled, tap_total, view = std::move(last_panel)] {
                                       show_dot_tap_on_ui(*target, *dot_toggled, tap_total, view);
                                   });
                           });
    while (poller.step())
        waiter.wait_until(pending_shift_sequence_end());
}

void anchor_tracker_thread(UiPost post, OverlayWindowWeak overlay, AnchorTrackerCells cells)
{
    // Between tracking windows only a click or a typed key gives the tracker work.
    InputWaiter waiter({ .keys = true, .clicks = true }, anchor_tracker_period);
    // The tracker's own UI Automation client, in this thread's apartment; without one it never finds a
    // caret.
    std::unique_ptr<UiaCaretProvider> caret;
    if (Result<std::unique_ptr<UiaCaretProvider>> made = UiaCaretProvider::make())
        caret = std::move(*made);

    AnchorTrackerSystem system;
    system.last_click = [] { return load_last_click(); };
    system.typed_key_count = [] { return load_typed_key_count(); };
    system.foreground_window = [] { return foreground_handle(); };
    if (caret)
        system.caret_anchor = [&caret] { return caret->anchor(); };
    system.click_anchor = [](std::int32_t x, std::int32_t y) { return last_click_fallback_anchor(x, y); };
    system.now = [] { return EngineClock::now(); };

    AnchorTracker tracker(
        std::move(cells),
        [&](const AnchorSnapshot& anchor) { return post([overlay, anchor] { place_anchor_on_ui(overlay, anchor); }); },
        std::move(system));
    while (tracker.step()) {
        if (tracker.tracking())
            std::this_thread::sleep_for(anchor_tracker_period);
        else
            waiter.wait_until(std::nullopt);
    }
}

// While the overlay shows nothing there is nothing to fit: the pulse waits for a face. The program places
// the overlay inside the work area itself; what leaves it outside (the displays, a work area, a scale
// changed) is a change of the displays, and what moves the window it follows is a change on screen, both
// of which wake it (the overlay's own moves raise none: its process is not heard). So while they wake
// it, it waits for one; else it runs every period. The pulses are at least a period apart; a change
// during that period brings the next one at its end.
void refresh_pulse_thread(UiPost post, OverlayWindowWeak overlay, std::shared_ptr<FaceWatch> watch)
{
    InputWaiter changes({ .changes = true, .windows = true }, refresh_pulse_period);
    while (post([overlay, watch] { refresh_pulse(overlay, watch.get()); })) {
        std::this_thread::sleep_for(refresh_pulse_period);
        if (changes.wakes_on_changes())
            changes.wait_until(std::nullopt);
        watch->wait_for_face();
    }
}

// Ends the worker's part of the run whichever way its thread ends, so the run never waits for a worker
// that is gone.
struct WorkerEndMark {
    const SharedWorkerStop& stop;
    ~WorkerEndMark()
    {
        if (stop)
            stop->mark_ended();
    }
};

// While it lives, a stop request ends the worker's sleep until input at once.
struct WakeOnStop {
    const SharedWorkerStop& stop;
    WakeOnStop(const SharedWorkerStop& stop, InputWaiter& waiter) : stop(stop)
    {
        if (stop)
            stop->set_wake([&waiter] { waiter.wake(); });
    }
    ~WakeOnStop()
    {
        if (stop)
            stop->set_wake({});
    }
    WakeOnStop(const WakeOnStop&) = delete;
    WakeOnStop& operator=(const WakeOnStop&) = delete;
};

void worker_thread(const WorkerStart& start, const std::shared_ptr<const WorkerUiTarget>& target,
                   const WorkerShared& shared)
{
    const WorkerEndMark end_mark { start.stop };
    WorkerPartsOptions options;
    options.last_click_only_enabled = start.cells.last_click_only_enabled;
    options.endpoints = start.endpoints;
    options.make_uia_engine = start.make_uia_engine;
    Result<WorkerParts> parts = make_worker_parts(options);
    if (!parts) {
        // The rest of the program goes on; the overlay never shows a capture.
        std::fprintf(stderr, "%s\n", parts.error().to_string().c_str());
        std::fflush(stderr);
        return;
    }

    WorkerLoopSystem system;
    system.foreground_window = [] { return foreground_handle(); };
    system.click_sequence = [] { return click_sequence(); };
    system.shift_tap_total = [] { return load_shift_tap_total(); };
    system.placement = target->placement;
    WorkerLoop loop(start.cells, start.settings_snapshot, shared, worker_ui_posts(start.post, target),
                    std::move(system));
    const WorkerStepRunner step = [&](const WorkerCycleSettings& settings, const WorkerStatusCallbacks& callbacks) {
        return worker_step(*parts, settings, callbacks);
    };
    const auto pause = [&] {
        const std::optional<EngineInstant> read_deadline =
            parts->clipboard ? parts->clipboard->read_deadline() : std::nullopt;
        const std::chrono::milliseconds period = worker_pause(read_deadline, EngineClock::now());
        if (start.stop)
            return start.stop->pause(period);
        std::this_thread::sleep_for(period);
        return true;
    };
    // Made before the first cycle, so that no input falls between a cycle and its wait.
    InputWaiter waiter({ .keys = true, .clicks = true, .changes = true, .windows = true }, worker_cycle_period);
    const WakeOnStop wake_on_stop(start.stop, waiter);
    const auto idle = [&] {
        WorkerIdleFacts facts;
        facts.hooks_running =
            waiter.wakes_on_input() && input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse);
        facts.changes_wake = waiter.wakes_on_changes();
        facts.showing_nothing = loop.quietly_showing_nothing();
        facts.quiet = loop.quiet();
        facts.capture_in_play =
            (parts->clipboard && (parts->clipboard->read_deadline() || parts->clipboard->restore_in_play())) ||
            (parts->uia && parts->uia->is_pending());
        facts.capture_held =
            (parts->keyboard && parts->keyboard->is_active()) || (parts->clipboard && parts->clipboard->is_active());
        facts.hover_enabled = start.cells.hover_to_translate_enabled->load();
        facts.translation_in_flight = parts->coordinator && parts->coordinator->in_flight_count() != 0;
        if (!worker_may_wait_for_input(facts))
            return false;
        facts.recent_input = input_within(worker_input_grace);
        return worker_may_wait_for_input(facts);
    };
    // Once a cycle: hooks that Windows removed are installed again.
    InputHookWatch hook_watch;
    WorkerRunSteps steps;
    steps.stop_requested = [&] { return start.stop && start.stop->requested(); };
    steps.cycle = [&] {
        const bool goes_on = loop.run_cycle(step);
        // What the WinEvent hooks watch for the overlay, as this cycle saw it.
        watch_foreground_window(loop.foreground());
        watch_anchor_window(loop.anchor_window());
        return goes_on;
    };
    steps.watch_hooks = [&] { hook_watch.check(); };
    steps.idle = idle;
    steps.now = [] { return EngineClock::now(); };
    steps.rest_until = [&] { return worker_parts_rest_until(*parts, EngineClock::now()); };
    steps.wait = [&](std::optional<EngineInstant> deadline, bool window_changes) {
        return window_changes ? waiter.wait_until(deadline)
                              : waiter.wait_until(deadline, { .keys = true, .clicks = true, .changes = true });
    };
    steps.pause = pause;
    steps.fallback_pause = [] { std::this_thread::sleep_for(worker_cycle_period); };
    // The run is over (stopped, or its event loop has gone) and the process ends soon: the user's
    // clipboard comes back first. A restore the clipboard engine still owes found the clipboard busy, so
    // its last try waits for it as long as a restore right after a copy. The other parts need nothing at
    // the end.
    steps.finish = [&] {
        if (parts->clipboard)
            parts->clipboard->finish();
    };
    run_worker(steps);
    if (start.stop)
        start.stop->mark_ended();
}

template <typename Body>
void start_detached(const char* context, Body body)
{
    std::thread([context, body = std::move(body)]() mutable {
        release_unused_stack();
        run_guarded(context, body);
    }).detach();
}

} // namespace

Result<WorkerShared> start_worker(WorkerStart start)
{
    if (!start.hooks)
        start.hooks = std::make_shared<const SettingsWindowHooks>();
    const auto face_watch = std::make_shared<FaceWatch>();
    const auto target = std::make_shared<const WorkerUiTarget>(WorkerUiTarget {
        start.overlay, start.cells, start.settings_snapshot, start.hooks, win32_placement_seams(), face_watch });
    WorkerShared shared = WorkerShared::make();
    try {
        start_detached("failed to run the overlay toggle poller",
                       [post = start.post, overlay = start.overlay, cells = start.cells, hooks = start.hooks] {
                           overlay_toggle_thread(post, overlay, cells, hooks);
                       });
        start_detached("failed to run the dot toggle poller",
                       [post = start.post, target, shared] { dot_toggle_thread(post, target, shared); });
        start_detached(
            "failed to run the anchor tracker",
            [post = start.post, overlay = start.overlay,
             cells = AnchorTrackerCells { start.cells.last_click_only_enabled, start.cells.settings_window_handle,
                                          shared.tracked_anchor }] { anchor_tracker_thread(post, overlay, cells); });
        start_detached("failed to run the refresh pulse", [post = start.post, overlay = start.overlay, face_watch] {
            refresh_pulse_thread(post, overlay, face_watch);
        });
        start_detached("failed to run the worker", [start, target, shared] { worker_thread(start, target, shared); });
    } catch (const std::exception& error) {
        return std::unexpected(Error(error.what()).context("failed to start worker threads"));
    }
    return shared;
}

} // namespace vexilo
