#pragma once
// Process-wide cells fed by the low-level input hooks and polled by other threads: the number of left
// presses and the point of the latest one, typed keys, Shift taps and triple Shift taps.
//
// Counters are 64-bit, start at 0, only grow (wrapping) and are never reset; readers keep their own last
// values and react to differences. Every atomic access is relaxed. The hook threads write through
// handle_key_event and record_left_press, which allocate nothing and hold one short lock; any thread may
// call the loaders. Portable: the hook threads themselves live in input_hooks_win32.h.

#include <cstdint>
#include <optional>

#include "src/hotkey/shift_gesture.h"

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
std::uint64_t load_typed_key_count();
// Both first end a pending Shift sequence whose time is up, so a lone tap shows about 500 ms after it.
std::uint64_t load_shift_tap_total();
std::uint64_t load_triple_shift_count();
void expire_pending_shift_sequence();
void expire_pending_shift_sequence(GestureInstant now);

// Called by the keyboard hook for every event that was not injected: a window message (WM_KEYDOWN, ...)
// and the virtual key, at the time `now`.
void handle_key_event(std::uint32_t message, std::uint32_t virtual_key, GestureInstant now) noexcept;
// Called by the mouse hook for every left-button press, injected ones included.
void record_left_press(std::int32_t x, std::int32_t y) noexcept;

} // namespace vexilo
