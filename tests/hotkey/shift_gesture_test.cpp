/*
 * Checks how Shift presses become single taps or a triple tap, using made-up instants so that no
 * real clock or waiting is involved. The scenario table goes through run, which passes the steps
 * in order to apply_key_event, adds up the effects and may finish with an expiry check. The
 * remaining tests call the functions directly to see what a scenario's totals hide: the pending
 * state, the result of a single tap and the sorting of message codes.
 */
#include "src/hotkey/shift_gesture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t key_a = 0x41;
constexpr std::uint32_t key_control = 0x11;

// One key event at a time offset in milliseconds from the start.
struct Step {
    int at_ms;
    KeyTransition transition;
    std::uint32_t key;
};

// Sums over a whole scenario, written in the table as typed, taps, triples: { 1, 1, 0 } is one
// typed key, one reported tap and no triple.
struct Totals {
    std::uint64_t typed = 0;
    std::uint64_t taps = 0;
    std::uint64_t triples = 0;
    bool operator==(const Totals&) const = default;
};

struct Scenario {
    std::string name;
    std::vector<Step> steps;
    int expire_at_ms; // a final expiry check, as the loaders make; -1 for none
    Totals expected;
};

Step down(int at, std::uint32_t key = vk_left_shift) { return { at, KeyTransition::down, key }; }
Step up(int at, std::uint32_t key = vk_left_shift) { return { at, KeyTransition::up, key }; }

// The state is carried from step to step, so the steps must be in time order and the caller must
// pass a fresh state for a new scenario.
Totals run(const Scenario& scenario, ShiftGestureState& state)
{
    const GestureInstant start {};
    Totals totals;
    for (const Step& step : scenario.steps) {
        const KeyEventEffect effect =
            apply_key_event(state, step.transition, step.key, start + std::chrono::milliseconds(step.at_ms));
        totals.typed += effect.typed_key ? 1 : 0;
        // A count, not a flag: one event can end two pending taps at once, as the late third tap
        // does.
        totals.taps += effect.ended_taps;
        totals.triples += effect.triple_tap ? 1 : 0;
    }
    // With -1 the taps still pending stay out of the totals, which lets a scenario show what the
    // key events alone reported.
    if (scenario.expire_at_ms >= 0)
        totals.taps += expire_shift_sequence(state, start + std::chrono::milliseconds(scenario.expire_at_ms));
    return totals;
}

TEST(ShiftGesture, Scenarios)
{
    // The times sit on the limits. A press may last 300 ms but not 301. A tap released at 100 is
    // still pending at 599 and reported at 600. Taps ending at 50, 150 and 550 make no triple,
    // since the third is 500 ms after the first: the first two are reported and the third waits
    // until 1050. In the auto-repeat case the press lasts 320 ms from the first down; counted from
    // the repeat at 310 it would pass as a tap.
    const std::vector<Scenario> scenarios = {
        { "tap of 300 ms is a tap", { down(0), up(300) }, 800, { 0, 1, 0 } },
        { "press of 301 ms is none", { down(0), up(301) }, 2000, { 0, 0, 0 } },
        { "tap not reported before 500 ms", { down(0), up(100) }, 599, { 0, 0, 0 } },
        { "tap reported at 500 ms after it", { down(0), up(100) }, 600, { 0, 1, 0 } },
        { "shift+a is no tap", { down(0), down(50, key_a), up(80, key_a), up(120) }, 2000, { 1, 0, 0 } },
        { "two taps expire as two", { down(0), up(50), down(100), up(150) }, 700, { 0, 2, 0 } },
        { "three quick taps make a triple",
          { down(0), up(50), down(100), up(150), down(200), up(250) },
          5000,
          { 0, 0, 1 } },
        { "third tap at 500 ms after the first starts a new sequence",
          { down(0), up(50), down(100), up(150), down(500), up(550) },
          -1,
          { 0, 2, 0 } },
        { "that new sequence expires as one",
          { down(0), up(50), down(100), up(150), down(500), up(550) },
          1050,
          { 0, 3, 0 } },
        { "typing after a tap reports it at once", { down(0), up(50), down(200, key_a) }, -1, { 1, 1, 0 } },
        { "auto-repeat keeps the first press time",
          { down(0), down(250), down(280), down(310), up(320) },
          2000,
          { 0, 0, 0 } },
        { "left and right shift together give one tap",
          { down(0, vk_left_shift), down(20, vk_right_shift), up(60, vk_left_shift), up(80, vk_right_shift) },
          1000,
          { 0, 1, 0 } },
        { "release without a press is no tap", { up(10) }, 2000, { 0, 0, 0 } },
        { "generic shift key counts as shift", { down(0, vk_shift), up(50, vk_shift) }, 1000, { 0, 1, 0 } },
        { "modifier keys count as typed",
          { down(0, key_control), down(10, key_control), up(20, key_control) },
          -1,
          { 2, 0, 0 } },
        { "six quick taps make two triples",
          { down(0), up(10), down(20), up(30), down(40), up(50), down(60), up(70), down(80), up(90), down(100),
            up(110) },
          5000,
          { 0, 0, 2 } },
    };
    for (const Scenario& scenario : scenarios) {
        ShiftGestureState state;
        EXPECT_EQ(run(scenario, state), scenario.expected) << scenario.name;
    }
}

TEST(ShiftGesture, ShiftHeldDuringTypingDoesNotEndThePendingSequence)
{
    ShiftGestureState state;
    const GestureInstant t {};
    apply_key_event(state, KeyTransition::down, vk_left_shift, t);
    apply_key_event(state, KeyTransition::up, vk_left_shift, t + 50ms);
    apply_key_event(state, KeyTransition::down, vk_left_shift, t + 100ms);
    // Shift is down here, so the letter is typed but the tap released at 50 ms stays pending; with
    // Shift up, a letter reports the pending tap at once.
    const KeyEventEffect effect = apply_key_event(state, KeyTransition::down, key_a, t + 120ms);
    EXPECT_TRUE(effect.typed_key);
    EXPECT_EQ(effect.ended_taps, 0);
    EXPECT_EQ(state.tap_count, 1);
    EXPECT_TRUE(state.other_key_seen);
    // This press lasts 50 ms, short enough for a tap, but the letter in between disqualifies it.
    // The release also clears the flag, so the next press starts clean.
    apply_key_event(state, KeyTransition::up, vk_left_shift, t + 150ms);
    EXPECT_FALSE(state.other_key_seen);
    EXPECT_EQ(state.tap_count, 1); // the modifier press added no tap
}

TEST(ShiftGesture, TripleLeavesTheStateIdle)
{
    ShiftGestureState state;
    const GestureInstant t {};
    EXPECT_EQ(register_shift_tap(state, t), (ShiftTapResult { 0, false }));
    EXPECT_EQ(register_shift_tap(state, t + 100ms), (ShiftTapResult { 0, false }));
    // 499 ms after the first tap is the last whole millisecond that still completes a triple.
    EXPECT_EQ(register_shift_tap(state, t + 499ms), (ShiftTapResult { 0, true }));
    // Comparing with a default state proves that no tap is left over to be reported later or
    // counted towards the next triple.
    EXPECT_EQ(state, ShiftGestureState {});
}

TEST(ShiftGesture, MessagesAreClassified)
{
    EXPECT_EQ(classify_key_message(0x100), KeyTransition::down);
    EXPECT_EQ(classify_key_message(0x104), KeyTransition::down);
    EXPECT_EQ(classify_key_message(0x101), KeyTransition::up);
    EXPECT_EQ(classify_key_message(0x105), KeyTransition::up);
    // A message that is neither a press nor a release gives an empty result, not a default
    // transition.
    EXPECT_EQ(classify_key_message(0x102), std::nullopt); // WM_CHAR
}

} // namespace
} // namespace vexilo
