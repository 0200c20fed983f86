#pragma once
// The Shift-tap gesture as a pure state machine: a tap is a Shift press of at most 300 ms with no other
// key down meanwhile; taps form a sequence that ends 500 ms after its first tap, when another key goes
// down while Shift is up, or at its third tap, which makes a triple tap. A sequence that ends without
// becoming a triple reports its tap count.
//
// Times are readings of a monotonic clock passed in by the caller, so every rule is testable without
// waiting. Not thread-safe by itself: the readers of the gesture's counts share one state under a lock
// of their own (input_counters.h).

#include <chrono>
#include <cstdint>
#include <optional>

namespace vexilo {

using GestureClock = std::chrono::steady_clock;
using GestureInstant = GestureClock::time_point;

inline constexpr auto max_shift_tap_duration = std::chrono::milliseconds(300);
inline constexpr auto shift_sequence_window = std::chrono::milliseconds(500);

// Virtual keys (the low-level hook reports left and right Shift separately; all count alike).
inline constexpr std::uint32_t vk_shift = 16;
inline constexpr std::uint32_t vk_left_shift = 160;
inline constexpr std::uint32_t vk_right_shift = 161;

constexpr bool is_shift_key(std::uint32_t virtual_key)
{
    return virtual_key == vk_shift || virtual_key == vk_left_shift || virtual_key == vk_right_shift;
}

enum class KeyTransition : std::uint8_t { down, up };

// WM_KEYDOWN and WM_SYSKEYDOWN are down, WM_KEYUP and WM_SYSKEYUP are up, anything else none.
std::optional<KeyTransition> classify_key_message(std::uint32_t message);

struct ShiftGestureState {
    std::optional<GestureInstant> press_started; // the held Shift went down; absent while Shift is up
    std::optional<GestureInstant> first_tap;     // first tap of the pending sequence (at its release)
    bool other_key_seen = false;                 // another key went down while Shift was held
    std::uint8_t tap_count = 0;                  // taps of the pending sequence

    bool operator==(const ShiftGestureState&) const = default;
};

// Ends the pending sequence: returns its tap count and leaves no sequence.
std::uint8_t end_shift_sequence(ShiftGestureState& state);
// Ends the pending sequence when 500 ms or more have passed since its first tap; returns the ended count
// (0 when nothing ended).
std::uint8_t expire_shift_sequence(ShiftGestureState& state, GestureInstant now);

struct ShiftTapResult {
    std::uint8_t expired_taps = 0; // count of an older sequence that this tap's expiry check ended
    bool triple_tap = false;

    bool operator==(const ShiftTapResult&) const = default;
};
ShiftTapResult register_shift_tap(ShiftGestureState& state, GestureInstant now);

// What one key event means for the counters.
struct KeyEventEffect {
    bool typed_key = false;      // a key-down of a key other than Shift
    std::uint8_t ended_taps = 0; // taps of sequences that ended without a triple
    bool triple_tap = false;

    bool operator==(const KeyEventEffect&) const = default;
};
KeyEventEffect apply_key_event(ShiftGestureState& state, KeyTransition transition, std::uint32_t virtual_key,
                               GestureInstant now);

} // namespace vexilo
