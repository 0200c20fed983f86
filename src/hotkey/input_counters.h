#pragma once
// Process-wide cells fed by the low-level input hooks and polled by other threads: the number of left
// presses and the point of the latest one, presses of any mouse button, picks from a menu, typed keys,
// keys that copy, the user's actions, Shift taps and triple Shift taps; the keys down since a mark
// (keys_down.h); and the two event rings (input_rings.h) the hooks append every event to.
//
// The hook procedures hand each event to report_key_event or report_mouse_event, which take no lock,
// allocate nothing and return after a few stores. The Shift-tap gesture is worked out on the readers'
// side: the loaders of its counts take the key events the hook appended since the last look, under a
// lock of the readers' own, so a reader that holds it never delays the hook.
//
// Input that is not the program's own is the user's: a key injected by someone else (a mouse's Copy
// button, the on-screen keyboard, voice control, a key remapper) stands for a key the user pressed, so it
// counts as the user's copy, menu key and action, and as a key down, like a real one. Only the program's
// own synthetic Ctrl+C, injected and carrying synthetic_input_mark (synthetic_input_mark.h), is left out of
// those counts and of the keys down, and so is a key that copies injected without the mark while that
// keystroke awaits its answer, with no key pressed on a keyboard and no mouse button pressed since it went
// out (left out of the counts): a key remapper or hotkey script that takes Ctrl+C swallows the marked keys
// and sends its own, and a copy the user asks for by other means starts with a real press (a side button's
// Copy, the on-screen keyboard's key). The typed keys and the Shift gestures keep to keys the user pressed
// on a keyboard: they leave every injected key out, as the key ring's readers do (the keyboard buffer, the
// selection engine).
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
// The user's picks from a menu, as far as their keys and clicks tell: a left press, Enter or an access
// key (a letter, a digit or a punctuation key, without Ctrl or Win) while a menu is open. A menu opens at
// a right press, the context-menu key or Shift+F10, and the menu bar at Alt or F10 tapped alone (as
// Windows opens it, at the release, with no other key and no mouse press in between, so an Alt held
// through an Alt-drag opens nothing) or at Alt with an access key; Escape closes it, and so does Alt or
// F10 tapped alone again. A plain click or typing is no pick, so neither ever passes for the user's own
// copy.
std::uint64_t load_menu_pick_count();
std::uint64_t load_typed_key_count();
// The user's presses of a key that copies, injected ones but the program's own (and those forwarding it)
// included: Ctrl or Ctrl+Shift with C, X or Insert (not with Alt: Windows reports AltGr as Ctrl and Alt,
// and AltGr+C types), Shift+Delete, Print Screen with any modifier. No other chord counts: a modifier alone, a layout
// switch, Alt+Tab, Ctrl+B or Win+D copy nothing.
std::uint64_t load_copy_key_count();
bool key_copies(std::uint32_t virtual_key, std::uint16_t modifiers);
// The user's clicks (left, right or side-button presses, injected ones included: the program injects no
// mouse input) and their presses of keys other than the modifiers and the lock keys (injected ones but
// the program's own, forwarded or not, included): what they do next, once a copy's answer was read. A
// modifier tapped alone, a Shift tap among them, is none.
std::uint64_t load_user_action_count();
// The user's presses of any mouse button (left, right, middle, side; injected ones included): the copy's
// last look takes one since the gesture for a click that may have brought another window to the front.
std::uint64_t load_mouse_press_count();
// Both first take the key events since the last look and end a pending Shift sequence whose time is up,
// so a lone tap shows about 500 ms after it. The gesture times each event by the input's own time stamp,
// not by when the hook ran: under load the hook runs late by an amount that varies from event to event,
// which would stretch a 30 ms press past the 300 ms of a tap. A look between events takes its clock as
// late as the latest event was (a sequence whose later taps lag as its first one did is still whole).
std::uint64_t load_shift_tap_total();
std::uint64_t load_triple_shift_count();
void expire_pending_shift_sequence();
void expire_pending_shift_sequence(GestureInstant now);

// One key event as the keyboard hook gets it: the window message (WM_KEYDOWN, ...), the virtual key,
// the scan code, the hook's flags (KBDLLHOOKSTRUCT::flags), when the hook saw it, the injector's extra
// value (KBDLLHOOKSTRUCT::dwExtraInfo) and how many milliseconds before the hook's look the input's own
// time stamp (KBDLLHOOKSTRUCT::time) says it happened (a stamp ahead of the clock counts as none).
struct KeyHookInput {
    std::uint32_t message = 0;
    std::uint32_t virtual_key = 0;
    std::uint32_t scan_code = 0;
    std::uint32_t flags = 0;
    EngineInstant at;
    std::uint64_t extra_info = 0;
    std::uint32_t lag_ms = 0;
};

// One mouse event as the mouse hook gets it: the window message and the point (physical pixels).
struct MouseHookInput {
    std::uint32_t message = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    EngineInstant at;
};

// The mouse hook's own memory of the press in progress, for the farthest point of a drag.
struct MousePressTracker {
    bool pressed = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint64_t farthest_squared = 0;
};

// Called by the keyboard hook for every event, injected ones included: stamps it with the tracker's
// modifiers and appends it to the key ring; a key-down of a key other than Shift that was not injected
// also counts as a typed key, and every key but the program's own marked ones (and a copy key forwarding
// them, see begin_own_keystroke_span) goes to the counts of copies, menu picks and actions; every key but
// the marked ones goes to the keys down (keys_down.h). Other messages are ignored.
void report_key_event(KeyModifierTracker& modifiers, const KeyHookInput& input) noexcept;
// Called by the mouse hook for left presses, releases and moves and presses of the right, middle and side
// buttons, injected ones included: a left press is the new last click (and a pick while a menu is open)
// and goes to the mouse ring, a move while the button is held widens the press's reach, a release goes to
// the ring with that reach. A right press opens a menu. Left, right and side presses are actions of the
// user's; every press keeps a key held through it from being a key tapped alone. Other messages are
// ignored.
void report_mouse_event(MousePressTracker& press, const MouseHookInput& input) noexcept;
// A left press at the point: the last click, counted. (report_mouse_event's press path.)
void record_left_press(std::int32_t x, std::int32_t y) noexcept;

// The span of the program's own Ctrl+C: begun right before SendInput, ended once the wait for the
// application's answer is over (or at once when the keys could not be sent). Inside it, until a key is
// pressed on a keyboard or any mouse button is pressed, a key that copies injected without the program's
// mark is that keystroke forwarded and counts as the program's own keys do. Any thread; lock-free.
void begin_own_keystroke_span() noexcept;
void end_own_keystroke_span() noexcept;

// The readers' lock of the Shift gesture, for the test that the hooks never wait for it.
std::unique_lock<std::mutex> lock_shift_gesture_readers();

} // namespace vexilo
