#pragma once
// The WinEvent hooks that tell the sleeping threads of changes on screen that no input brings: another
// window in front, a window shown, hidden, minimised, moved or gone, the keyboard focus, the caret's place
// and a text selection. The procedure only filters the event and wakes the waiters of changes
// (report_outside_change); it takes no lock. Out of context: the system queues each event to the thread
// that installed the hooks, which takes them as it waits for messages.

namespace vexilo {

// On a thread that pumps messages for the rest of the run (the keyboard hook's). The hooks count as
// running (InputHook::window_events) once all of them are installed; they stay to the end of the process.
void install_window_event_hooks() noexcept;

} // namespace vexilo
