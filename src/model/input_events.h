#pragma once
// The input events the hooks record, in the order the user made them, for the capture engines: a key
// going down or up with the modifiers as they stood at that moment, a left-button press or release with
// its point, and the keyboard focus moving to another element. Plain, trivially copyable values (the
// event rings copy them word by word). Portable.

#include <chrono>
#include <cstdint>
#include <string>
#include <type_traits>

#include "src/model/engine_clock.h"

namespace vexilo {

// The modifier keys down, and the toggles on, at the time of one key event, as bits.
namespace key_modifier {
inline constexpr std::uint16_t left_shift = 1u << 0;
inline constexpr std::uint16_t right_shift = 1u << 1;
inline constexpr std::uint16_t left_ctrl = 1u << 2;
inline constexpr std::uint16_t right_ctrl = 1u << 3;
inline constexpr std::uint16_t left_alt = 1u << 4;
inline constexpr std::uint16_t right_alt = 1u << 5;
inline constexpr std::uint16_t left_win = 1u << 6;
inline constexpr std::uint16_t right_win = 1u << 7;
inline constexpr std::uint16_t caps_lock_on = 1u << 8;

inline constexpr std::uint16_t shift = left_shift | right_shift;
inline constexpr std::uint16_t ctrl = left_ctrl | right_ctrl;
inline constexpr std::uint16_t alt = left_alt | right_alt;
inline constexpr std::uint16_t win = left_win | right_win;
} // namespace key_modifier

// The low-level hook's flags of a key event that matter here (KBDLLHOOKSTRUCT::flags).
namespace key_event_flag {
inline constexpr std::uint16_t extended = 0x01;
inline constexpr std::uint16_t injected = 0x10;
} // namespace key_event_flag

struct KeyEvent {
    EngineInstant at;              // when the hook saw it
    std::uint16_t virtual_key = 0; // as the hook reports it (left and right modifiers apart)
    std::uint16_t scan_code = 0;
    std::uint16_t flags = 0;       // key_event_flag bits
    std::uint16_t modifiers = 0;   // key_modifier bits at this event, this key's own change included
    bool down = false;             // a key-down (auto-repeats included), else a key-up
    std::uint8_t reserved[3] = {}; // keeps the size a whole number of 64-bit words
    // How long before `at` the key went down or up by the input's own time stamp, in milliseconds: on a
    // busy system the hook runs late, and by differing amounts from one event to the next.
    std::uint32_t lag_ms = 0;

    bool injected() const { return (flags & key_event_flag::injected) != 0; }
    // When the key went down or up, by the input's own time stamp.
    EngineInstant input_at() const { return at - std::chrono::milliseconds(lag_ms); }
    bool operator==(const KeyEvent&) const = default;
};

struct MouseButtonEvent {
    EngineInstant at;   // when the hook saw it
    std::int32_t x = 0; // physical screen pixels
    std::int32_t y = 0;
    // For a release: the largest squared distance from the press point the pointer reached while the
    // button was held, the release point included (0 for a press).
    std::uint64_t farthest_squared = 0;
    bool down = false; // a left-button press, else its release
    std::uint8_t reserved[7] = {};

    bool operator==(const MouseButtonEvent&) const = default;
};

// The keyboard focus moved to an element: the window, and the object and child ids within it, as the
// focus WinEvent names them (a window's fields may share one window and differ only by their ids).
struct FocusEvent {
    EngineInstant at;         // when the hook saw it, never before the move
    std::uint64_t window = 0; // the window handle's value
    std::int32_t object = 0;
    std::int32_t child = 0;

    bool same_element(const FocusEvent& other) const
    {
        return window == other.window && object == other.object && child == other.child;
    }
    bool operator==(const FocusEvent&) const = default;
};

// What one key event types: its text, or for a dead key the accent it holds back for the next key.
struct KeyText {
    std::string text; // UTF-8
    bool dead = false;

    bool operator==(const KeyText&) const = default;
};

static_assert(std::is_trivially_copyable_v<KeyEvent> && sizeof(KeyEvent) % 8 == 0);
static_assert(std::is_trivially_copyable_v<MouseButtonEvent> && sizeof(MouseButtonEvent) % 8 == 0);
static_assert(std::is_trivially_copyable_v<FocusEvent> && sizeof(FocusEvent) % 8 == 0);

} // namespace vexilo
