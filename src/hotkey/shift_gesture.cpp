#include "src/hotkey/shift_gesture.h"

#include <utility>

namespace vexilo {

std::optional<KeyTransition> classify_key_message(std::uint32_t message)
{
    switch (message) {
    case 0x100: // WM_KEYDOWN
    case 0x104: // WM_SYSKEYDOWN
        return KeyTransition::down;
    case 0x101: // WM_KEYUP
    case 0x105: // WM_SYSKEYUP
        return KeyTransition::up;
    default:
        return std::nullopt;
    }
}

std::uint8_t end_shift_sequence(ShiftGestureState& state)
{
    state.first_tap.reset();
    return std::exchange(state.tap_count, std::uint8_t { 0 });
}

std::uint8_t expire_shift_sequence(ShiftGestureState& state, GestureInstant now)
{
    if (state.first_tap && now - *state.first_tap >= shift_sequence_window)
        return end_shift_sequence(state);
    return 0;
}

ShiftTapResult register_shift_tap(ShiftGestureState& state, GestureInstant now)
{
    ShiftTapResult result;
    result.expired_taps = expire_shift_sequence(state, now);
    if (!state.first_tap)
        state.first_tap = now;
    ++state.tap_count;
    if (state.tap_count >= 3) {
        // The taps of a triple are reported only as the triple.
        state.first_tap.reset();
        state.tap_count = 0;
        result.triple_tap = true;
    }
    return result;
}

KeyEventEffect apply_key_event(ShiftGestureState& state, KeyTransition transition, std::uint32_t virtual_key,
                               GestureInstant now)
{
    KeyEventEffect effect;
    if (!is_shift_key(virtual_key)) {
        if (transition == KeyTransition::up)
            return effect;
        effect.typed_key = true;
        if (state.press_started)
            state.other_key_seen = true; // Shift is being used as a modifier
        else
            effect.ended_taps = end_shift_sequence(state); // typing on after a tap reports it at once
        return effect;
    }
    if (transition == KeyTransition::down) {
        effect.ended_taps = expire_shift_sequence(state, now);
        // Auto-repeats keep the first press time.
        if (!state.press_started) {
            state.press_started = now;
            state.other_key_seen = false;
        }
        return effect;
    }
    // A release without a recorded press: it began before the hook, or the other Shift went up first.
    const std::optional<GestureInstant> started = std::exchange(state.press_started, std::nullopt);
    if (started && !state.other_key_seen && now - *started <= max_shift_tap_duration) {
        const ShiftTapResult tap = register_shift_tap(state, now);
        effect.ended_taps = tap.expired_taps;
        effect.triple_tap = tap.triple_tap;
    }
    state.other_key_seen = false;
    return effect;
}

} // namespace vexilo
