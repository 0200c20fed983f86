#pragma once
// The WinEvent hooks that tell the sleeping threads of changes on screen that no input brings: another
// window in front, a window shown, hidden, minimised, moved or gone, the keyboard focus, the caret's place
// and a text selection. Only the changes that concern the overlay wake anyone (window_event_filter.h);
// the procedure takes no lock and calls no other process. Out of context: the system queues each event
// to the thread that installed the hooks, which takes them as it waits for messages (a thread of their
// own, so that a burst of them never delays the keyboard hook).
//
// The rules watch the foreground window, kept by the hooks at each change of the foreground and by the
// worker whenever its cycle sees another one (the program's own windows raise no events for it, and
// Wine 8 raises no foreground event at all), and the window the overlay's panel was placed for, which the
// worker keeps.

#include "src/hotkey/window_event_filter.h"
#include "src/model/engine_clock.h"

namespace vexilo {

enum class WindowEventSources : std::uint8_t {
    // The program's own windows (the panel, the dot, the settings window) never concern what it shows.
    other_processes,
    // Tests that make their windows in their own process hear those too.
    every_process,
};

// On a thread that pumps messages for the rest of the run. The hooks count as running
// (InputHook::window_events) once all of them are installed; they stay to the end of the process.
void install_window_event_hooks(WindowEventSources sources) noexcept;

// The hooks' procedure: judges one event and wakes the waiters for windows' changes when it concerns the
// overlay (report_window_change). Any thread; the benchmark makes its stream of events through it.
void report_window_event(const WindowEvent& event) noexcept;

// The worker, after a cycle: the foreground window it saw, and the window whose text the panel or dot
// shown was placed for (0: nothing shown). Each costs two calls of the window manager when it differs
// from the worker's last one, none otherwise.
void watch_foreground_window(WindowHandle window) noexcept;
void watch_anchor_window(WindowHandle window) noexcept;

// What the rules watch now.
WindowEventWatch watched_windows();

} // namespace vexilo
