#pragma once
// Process-wide cells fed by the low-level input hooks and polled by other threads: the number of left
// presses and the point of the latest one, picks from a context menu, typed keys, Shift taps and triple
// Shift taps; and the two event rings (input_rings.h) the hooks append every event to.
//
// The hook procedures hand each event to report_key_event or report_mouse_event, which take no lock,
// allocate nothing and return after a few stores. The Shift-tap gesture is worked out on the readers'
// side: the loaders of its counts take the key events the hook appended since the last look, under a
// lock of the readers' own, so a reader that holds it never delays the hook.
//
// Counters are 64-bit, start at 0, only grow (wrapping) and are never reset; readers keep their own last
// values and react to differences. Any thread may call the loaders. Portable: the hook threads
// themselves live in input_hooks_win32.h.

#include <cstdint>
#include <mutex>
#include <optional>

#include "src/hotkey/key_modifier_tracker.h"
#include "src/hotkey/shift_gesture.h"
#include "src/model/engine_clock.h"

namespace vexilo {

struct LastClick {
    std::uint64_t sequence = 0; // the press's number, from 1
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const LastClick&) const = default;
};

// The latest left press; absent before the first one. A reader that sees a new sequence number gets that
// press's point or a newer one, never an older one.
std::optional<LastClick> load_last_click();
// The user's left presses that follow a right press with no left press between: each may pick an item
// (Copy, Cut) from the context menu the right press opened. A plain click is not among them, so clicking
// about never passes for the user's own copy.
std::uint64_t load_menu_click_count();
std::uint64_t load_typed_key_count();
// The user's own key presses that can write the clipboard, or open a menu that can: any chord with Ctrl,
// Alt or Win (Ctrl+C, Ctrl+Insert, Ctrl+X, Alt and the menu bar, Win+Shift+S), Shift+Delete, Print Screen,
// the menu key and F10. Plain typing is not among them, so it never passes for the user's own copy.
std::uint64_t load_clipboard_key_count();
bool key_can_write_clipboard(std::uint32_t virtual_key, std::uint16_t modifiers);
// Both first take the key events since the last look and end a pending Shift sequence whose time is up,
// so a lone tap shows about 500 ms after it.
std::uint64_t load_shift_tap_total();
std::uint64_t load_triple_shift_count();
void expire_pending_shift_sequence();
void expire_pending_shift_sequence(GestureInstant now);

// One key event as the keyboard hook gets it: the window message (WM_KEYDOWN, ...), the virtual key,
// the scan code, the hook's flags (KBDLLHOOKSTRUCT::flags) and when the hook saw it.
struct KeyHookInput {
    std::uint32_t message = 0;
    std::uint32_t virtual_key = 0;
    std::uint32_t scan_code = 0;
    std::uint32_t flags = 0;
    EngineInstant at;
};

// One mouse event as the mouse hook gets it: the window message and the point (physical pixels).
struct MouseHookInput {
    std::uint32_t message = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    EngineInstant at;
};

// The mouse hook's own memory of the press in progress, for the farthest point of a drag, and of a right
// press since the last left press, for a pick from its context menu.
struct MousePressTracker {
    bool pressed = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint64_t farthest_squared = 0;
    bool right_pressed = false;
};

// Called by the keyboard hook for every event, injected ones included: stamps it with the tracker's
// modifiers and appends it to the key ring; a key-down of a key other than Shift that was not injected
// also counts as a typed key. Other messages are ignored.
void report_key_event(KeyModifierTracker& modifiers, const KeyHookInput& input) noexcept;
// Called by the mouse hook for left presses, releases and moves and right presses, injected ones included:
// a left press is the new last click (and a menu click after a right press) and goes to the mouse ring, a
// move while the button is held widens the press's reach, a release goes to the ring with that reach. A
// right press is only remembered. Other messages are ignored.
void report_mouse_event(MousePressTracker& press, const MouseHookInput& input) noexcept;
// A left press at the point: the last click, counted. (report_mouse_event's press path.)
void record_left_press(std::int32_t x, std::int32_t y) noexcept;

// The readers' lock of the Shift gesture, for the test that the hooks never wait for it.
std::unique_lock<std::mutex> lock_shift_gesture_readers();

} // namespace vexilo
