#pragma once
// The settings window's handlers: what the program does on each of the window's callbacks and on the
// window manager's close request. Each handler clamps its value, stores it in the shared cells where a
// background thread needs it, applies it to the overlay or back to the settings window at once, and saves
// the settings file read back from the whole window. UI thread only.

#include <functional>
#include <memory>
#include <optional>

#include "src/app/handlers/handler_system.h"
#include "src/app/settings_form/settings_edits.h"
#include "src/app/settings_snapshot/settings_snapshot.h"
#include "src/app/shared_settings/shared_settings.h"
#include "src/app/threads/settings_window_hooks.h"
#include "src/app/threads/ui_post.h"
#include "src/settings/settings_file.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

namespace vexilo {

// What the handlers hold: weak handles of both windows, the cells, the way to the event loop, and where
// the settings file is.
struct SettingsHandlerContext {
    SettingsWindowWeak settings;
    OverlayWindowWeak overlay;
    SharedSettings cells;
    // Queues a closure on the event loop (show_overlay_disabled, the tray's reopen).
    UiPost post;
    // Asks the event loop to quit; "Quit completely" is the only way the program ends.
    std::function<void()> quit_event_loop;
    // The settings file every save writes, shared with the run function (loaded there, saved at quit
    // when a save failed).
    std::shared_ptr<SettingsFile> settings_file;
    // The worker's snapshot of the settings window; the handlers note in it each write of a value the
    // worker also posts back (may be empty: nothing is noted).
    SharedSettingsSnapshot snapshot;
    // Which settings the user changed since the last save, made when start-up has filled the window:
    // what a settings file read again before a save keeps of the window (none: every setting counts as
    // changed, and the window is written as it is).
    std::shared_ptr<SettingsEdits> edits;
};

// Installs every callback of the window, in the order the run function gives them, and its answer to a
// close request (minimise, keep the window shown).
void install_settings_window_handlers(const SettingsWindow& window, const SettingsHandlerContext& context);

// The hooks through which the worker's UI-thread closures reach the settings window.
std::shared_ptr<const SettingsWindowHooks> settings_window_hooks(const SettingsHandlerContext& context);

// The tray icon's click action: posts the reopening of the settings window to the event loop.
std::function<void()> settings_window_reopen_action(const SettingsHandlerContext& context);

// Posted once at start-up: stores the settings window's native handle into settings_window_handle.
void publish_settings_window_handle(const SettingsWindowWeak& settings, const SharedNativeHandle& cell);

// What the settings file is still owed before the run may end (at quit, when Windows asks whether the
// session may end, and when it ends): the pending save at once, then the save of a change whose save
// failed, both through the file's writer. A file edited meanwhile is taken over into the running program
// as every handler's save takes it (settings_file_take_over): a session's end may be cancelled.
std::function<void()> settings_owed_saves_action(const SettingsHandlerContext& context);

// The five above are Windows only (settings_handlers_win32.cpp): they use the real system, that is the
// context's settings file, the thin Win32 layer and the overlay window's operations. These
// take the system instead, for the headless backend and tests; each handler keeps its own copy.
void install_settings_window_handlers(const SettingsWindow& window, const SettingsHandlerContext& context,
                                      SettingsHandlerSystem system);
std::shared_ptr<const SettingsWindowHooks> settings_window_hooks(const SettingsHandlerContext& context,
                                                                 SettingsHandlerSystem system);
std::function<void()> settings_window_reopen_action(const SettingsHandlerContext& context,
                                                    SettingsHandlerSystem system);
void publish_settings_window_handle(const SettingsWindowWeak& settings, const SharedNativeHandle& cell,
                                    const SettingsHandlerSystem& system);
// How a save made outside the handlers takes over a settings file read again: take_file_settings with
// the context (the cells, both windows, the worker through them).
SettingsTakeOver settings_file_take_over(const SettingsHandlerContext& context, SettingsHandlerSystem system);

// The window's fixed size of 980 x 590 logical pixels at its scale factor, plus the 2 pixel border.
void apply_settings_window_size(const SettingsWindow& window);

// Keeps the worker's snapshot of the settings window current: publishes it now and whenever one of the
// mirrored values changes or a layout write is noted (at the end of the event loop turn that changed it,
// through a change tracker on the window's properties), and the window's end when the returned owner is
// released or the window goes. With each record the layout cells (overlay_width,
// overlay_unlimited_lines_enabled, overlay_auto_height_enabled, overlay_panel_height) take the window's
// values, so the UI thread is their only writer. Release the owner on the UI thread, before the
// toolkit's backend ends.
class SettingsSnapshotPublisher;
std::shared_ptr<SettingsSnapshotPublisher>
keep_settings_snapshot_current(const SettingsWindow& window, SharedSettingsSnapshot snapshot, SharedSettings cells);

} // namespace vexilo
