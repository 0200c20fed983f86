#pragma once
// What a thread that sleeps until the user does something needs of the input counters (input_counters.h):
// a listener told of each event the hooks report, and when the Shift-tap counts change without one.
// Portable; the counters define both (input_counters.cpp).

#include <cstdint>
#include <optional>

#include "src/hotkey/shift_gesture.h"

namespace vexilo {

// What an event the hooks reported was: a key event, a left press or release, or a change outside the
// user's input that can change what the overlay shows (report_outside_change). The WinEvent hooks' changes
// on screen go to the waiters apart (report_window_change, input_waiter.h).
enum class InputEventKind : std::uint8_t { key = 1, click = 2, change = 3 };

// Told of every key event and every left press and release, after it is counted and in its ring, on the
// hook's thread: it must take no lock and return at once. One listener for the process (the waiters of
// input_waiter.h); null for none.
using InputEventListener = void (*)(InputEventKind kind) noexcept;
void set_input_event_listener(InputEventListener listener) noexcept;

// Any thread, at once and without a lock: something that can change what the overlay shows happened
// without the user's input and off the screen (a translation's answer came, a setting changed, the
// displays changed); the waiters that wait for changes wake at once.
void report_outside_change() noexcept;

// When the pending Shift sequence ends by itself (500 ms after its first tap); absent while none is
// pending. The tap counts change only at a key event or at this instant, so a reader of them may sleep
// until either.
std::optional<GestureInstant> pending_shift_sequence_end();

} // namespace vexilo
