// The keyboard hook's own account of the modifiers, from its event stream alone, and the check that
// frees a modifier whose release it never saw.

#include "src/hotkey/key_modifier_tracker.h"

#include <gtest/gtest.h>

#include <set>

#include "src/model/input_events.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
namespace mod = key_modifier;

constexpr std::uint32_t vk_shift = 0x10, vk_control = 0x11, vk_capital = 0x14, vk_lshift = 0xA0, vk_rshift = 0xA1,
                        vk_lcontrol = 0xA2, vk_rmenu = 0xA5, vk_a = 'A';

std::set<std::uint16_t> physically_held;
bool fake_physically_down(std::uint16_t key) { return physically_held.contains(key); }

struct Step {
    KeyTransition transition;
    std::uint32_t key;
    std::chrono::milliseconds at;
    std::uint16_t stamped; // the modifiers the event carries
};

constexpr auto down = KeyTransition::down;
constexpr auto up = KeyTransition::up;

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(KeyModifierTracker, StampsEachEventWithTheModifiersOfItsOwnTime)
{
    const Case cases[] = {
        { "Shift held across two letters",
          { { down, vk_lshift, 0ms, mod::left_shift },
            { down, vk_a, 10ms, mod::left_shift },
            { up, vk_a, 20ms, mod::left_shift },
            { down, 'B', 30ms, mod::left_shift },
            { up, vk_lshift, 40ms, 0 },
            { up, 'B', 50ms, 0 } } },
        { "both Shift keys, released one at a time",
          { { down, vk_lshift, 0ms, mod::left_shift },
            { down, vk_rshift, 5ms, mod::shift },
            { up, vk_lshift, 10ms, mod::right_shift },
            { down, vk_a, 15ms, mod::right_shift },
            { up, vk_rshift, 20ms, 0 } } },
        { "Ctrl released before the letter",
          { { down, vk_lcontrol, 0ms, mod::left_ctrl },
            { down, vk_a, 10ms, mod::left_ctrl },
            { up, vk_lcontrol, 20ms, 0 },
            { up, vk_a, 30ms, 0 } } },
        { "the generic codes SendInput may carry count as the left keys",
          { { down, vk_shift, 0ms, mod::left_shift },
            { down, vk_control, 5ms, mod::left_shift | mod::left_ctrl },
            { up, vk_shift, 10ms, mod::left_ctrl },
            { up, vk_control, 15ms, 0 } } },
        { "Caps Lock toggles at its press, not at its repeats or its release",
          { { down, vk_capital, 0ms, mod::caps_lock_on },
            { down, vk_capital, 40ms, mod::caps_lock_on },
            { up, vk_capital, 50ms, mod::caps_lock_on },
            { down, vk_a, 60ms, mod::caps_lock_on },
            { down, vk_capital, 70ms, 0 },
            { up, vk_capital, 80ms, 0 } } },
        { "AltGr is Ctrl and right Alt",
          { { down, vk_lcontrol, 0ms, mod::left_ctrl },
            { down, vk_rmenu, 0ms, mod::left_ctrl | mod::right_alt },
            { down, 'Q', 10ms, mod::left_ctrl | mod::right_alt } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyModifierTracker tracker;
        for (const Step& step : c.steps)
            EXPECT_EQ(tracker.apply(step.transition, step.key, EngineInstant(step.at)), step.stamped)
                << "at " << step.at.count() << " ms";
    }
}

TEST(KeyModifierTracker, AModifierWhoseReleaseWentMissingIsFreedWhenTheKeyIsUp)
{
    KeyModifierTracker tracker(0, &fake_physically_down);
    physically_held = { 0xA2 };
    tracker.apply(down, vk_lcontrol, EngineInstant(0ms));
    // Within a second the stream is trusted without asking.
    physically_held.clear();
    EXPECT_EQ(tracker.apply(down, vk_a, EngineInstant(900ms)), mod::left_ctrl);
    // Later the system's state is asked: Ctrl went up on a desktop the hook does not see.
    EXPECT_EQ(tracker.apply(down, vk_a, EngineInstant(1500ms)), 0);
}

TEST(KeyModifierTracker, AModifierHeldLongIsKeptWhileItIsPhysicallyDown)
{
    KeyModifierTracker tracker(0, &fake_physically_down);
    physically_held = { 0xA2 };
    tracker.apply(down, vk_lcontrol, EngineInstant(0ms));
    EXPECT_EQ(tracker.apply(down, vk_a, EngineInstant(5s)), mod::left_ctrl);
}

TEST(KeyModifierTracker, StartsFromTheStateItIsGiven)
{
    KeyModifierTracker tracker(mod::caps_lock_on | mod::right_shift);
    EXPECT_EQ(tracker.apply(down, vk_a, EngineInstant(0ms)), mod::caps_lock_on | mod::right_shift);
    EXPECT_EQ(tracker.apply(up, vk_rshift, EngineInstant(1ms)), mod::caps_lock_on);
}

} // namespace
} // namespace vexilo
