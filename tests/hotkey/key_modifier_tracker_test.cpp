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

// Windows virtual-key codes: 0x10 and 0x11 name Shift and Control without a side, 0xA0 to 0xA5
// name one side. A letter's code is its uppercase ASCII value, so the tables below can write 'B',
// 'C' or 'Q' directly.
constexpr std::uint32_t vk_shift = 0x10, vk_control = 0x11, vk_capital = 0x14, vk_lshift = 0xA0, vk_rshift = 0xA1,
                        vk_lcontrol = 0xA2, vk_rmenu = 0xA5, vk_a = 'A';

// Plays the keyboard's physical state for trackers that are given fake_physically_down. It
// outlives a test, so a test that uses the fake has to set it before its first event.
std::set<std::uint16_t> physically_held;
// Asked with a sided code: the tests put 0xA2 in the set, the value of vk_lcontrol, and an answer
// for the generic 0x11 would be false.
bool fake_physically_down(std::uint16_t key) { return physically_held.contains(key); }

// One event of the stream and the stamp apply() must return for it. The stamp already includes the
// event itself: a modifier's press carries its own bit, its release no longer does.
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

// Both Shift keys have a bit of their own, and mod::shift is what results while both are down;
// letting go of the left one must leave mod::right_shift rather than clear Shift altogether.
TEST(KeyModifierTracker, StampsEachEventWithTheModifiersOfItsOwnTime)
{
    // The cases end within 80 ms, well short of the age at which a held modifier is checked
    // against the physical state, so the stamps come from the events alone. In the Caps Lock case
    // the press at 0 ms turns the bit on, the one at 40 ms has no release before it and so is a
    // repeat, and the press at 70 ms follows the release at 50 ms and turns it off.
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
        // A new tracker for each case, since some end with state left over: the AltGr case never
        // releases its two keys.
        KeyModifierTracker tracker;
        for (const Step& step : c.steps)
            EXPECT_EQ(tracker.apply(step.transition, step.key, EngineInstant(step.at)), step.stamped)
                << "at " << step.at.count() << " ms";
    }
}

// AltGr's left Ctrl (scan code 0x21D, made up by the system) is stamped as Ctrl, but held apart from
// the user's own: letting go of one leaves the other down.
TEST(KeyModifierTracker, AltGrsCtrlIsHeldApartFromTheUsersOwn)
{
    constexpr std::uint32_t altgr_scan = 0x21D, vk_lmenu = 0xA4;
    struct ScannedStep {
        KeyTransition transition;
        std::uint32_t key;
        std::uint32_t scan_code;
        std::uint16_t stamped;
    };
    struct ScannedCase {
        const char* name;
        std::vector<ScannedStep> steps;
    };
    // Both Ctrl keys share the code 0xA2 and the bit left_ctrl; the scan code tells them apart. In
    // the first case 0x1D and 0x21D are both down, so the release of 0x21D still stamps left_ctrl,
    // and the bit goes with the release of 0x1D at the end.
    const ScannedCase cases[] = {
        { "the user's Ctrl held across AltGr",
          { { down, vk_lcontrol, 0x1D, mod::left_ctrl },
            { down, vk_lcontrol, altgr_scan, mod::left_ctrl },
            { down, vk_rmenu, 0x38, mod::left_ctrl | mod::right_alt },
            { up, vk_lcontrol, altgr_scan, mod::left_ctrl | mod::right_alt },
            { up, vk_rmenu, 0x38, mod::left_ctrl },
            { down, 'C', 0x2E, mod::left_ctrl },
            { up, vk_lcontrol, 0x1D, 0 } } },
        { "AltGr held across the user's Ctrl",
          { { down, vk_lcontrol, altgr_scan, mod::left_ctrl },
            { down, vk_rmenu, 0x38, mod::left_ctrl | mod::right_alt },
            { down, vk_lcontrol, 0x1D, mod::left_ctrl | mod::right_alt },
            { up, vk_lcontrol, 0x1D, mod::left_ctrl | mod::right_alt },
            { down, 'Q', 0x10, mod::left_ctrl | mod::right_alt },
            { up, vk_lcontrol, altgr_scan, mod::right_alt },
            { up, vk_rmenu, 0x38, 0 } } },
        { "left Alt is no AltGr", { { down, vk_lmenu, 0x38, mod::left_alt }, { down, 'Q', 0x10, mod::left_alt } } },
    };
    for (const ScannedCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyModifierTracker tracker;
        int i = 0;
        for (const ScannedStep& step : c.steps)
            EXPECT_EQ(tracker.apply(step.transition, step.key, EngineInstant(10ms * i), step.scan_code), step.stamped)
                << "step " << i++;
    }
}

// A key tapped alone went down while no modifier was held, and nothing went down or up and no mouse
// button was pressed before its release: as Windows requires of the Alt or F10 tap that opens the menu
// bar. An Alt held through a press (an Alt-drag's block selection) is no tap.
TEST(KeyModifierTracker, TellsAKeyReleasedAlone)
{
    constexpr std::uint32_t vk_lmenu = 0xA4, vk_f10 = 0x79, vk_tab = 0x09, altgr_scan = 0x21D;
    // The defaults describe an ordinary key with no mouse activity: scan code 0 is not AltGr's,
    // and an unchanging press count means no button went down meanwhile.
    struct AloneStep {
        KeyTransition transition;
        std::uint32_t key;
        std::uint32_t scan_code = 0;
        std::uint64_t mouse_presses = 0; // the mouse hook's count at this event
    };
    struct AloneCase {
        const char* name;
        std::vector<AloneStep> steps;
        bool alone; // at the last step
    };
    // What counts is whether the mouse count moved since the key's first press, not its value: 8
    // at both press and release is still a tap. In the repeating case the count is 7, 7, 8 and
    // then 8 at the release, so comparing with the latest repeat would miss the mouse press. AltGr
    // fails because its Ctrl is already down when right Alt goes down.
    const AloneCase cases[] = {
        { "Alt tapped", { { down, vk_lmenu }, { up, vk_lmenu } }, true },
        { "Alt held long, repeating",
          { { down, vk_lmenu }, { down, vk_lmenu }, { down, vk_lmenu }, { up, vk_lmenu } },
          true },
        { "F10 tapped", { { down, vk_f10 }, { up, vk_f10 } }, true },
        { "Alt+Tab", { { down, vk_lmenu }, { down, vk_tab }, { up, vk_tab }, { up, vk_lmenu } }, false },
        { "Alt+Shift", { { down, vk_lmenu }, { down, vk_lshift }, { up, vk_lshift }, { up, vk_lmenu } }, false },
        { "Alt while Shift is held", { { down, vk_lshift }, { down, vk_lmenu }, { up, vk_lmenu } }, false },
        { "Alt with Shift let go meanwhile",
          { { down, vk_lshift }, { down, vk_lmenu }, { up, vk_lshift }, { up, vk_lmenu } },
          false },
        { "AltGr tapped",
          { { down, vk_lcontrol, altgr_scan }, { down, vk_rmenu, 0x38 }, { up, vk_rmenu, 0x38 } },
          false },
        { "Shift+F10", { { down, vk_lshift }, { down, vk_f10 }, { up, vk_f10 } }, false },
        { "a key pressed while another goes up",
          { { down, vk_a }, { down, vk_f10 }, { up, vk_a }, { up, vk_f10 } },
          false },
        { "Alt, after a Ctrl tap",
          { { down, vk_lcontrol }, { up, vk_lcontrol }, { down, vk_lmenu }, { up, vk_lmenu } },
          true },
        { "a key's press, not its release", { { down, vk_lmenu } }, false },
        { "Alt held through a mouse press", { { down, vk_lmenu, 0, 7 }, { up, vk_lmenu, 0, 8 } }, false },
        { "Alt held long through a mouse press, repeating",
          { { down, vk_lmenu, 0, 7 }, { down, vk_lmenu, 0, 7 }, { down, vk_lmenu, 0, 8 }, { up, vk_lmenu, 0, 8 } },
          false },
        { "F10 held through a mouse press", { { down, vk_f10, 0, 7 }, { up, vk_f10, 0, 8 } }, false },
        { "Alt tapped after a mouse press", { { down, vk_lmenu, 0, 8 }, { up, vk_lmenu, 0, 8 } }, true },
    };
    for (const AloneCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyModifierTracker tracker;
        // Every event has the same instant, so the answer cannot depend on how long the key was
        // held; a long hold shows as repeated presses.
        for (const AloneStep& step : c.steps)
            tracker.apply(step.transition, step.key, EngineInstant(0ms), step.scan_code, step.mouse_presses);
        // Read after the last step, as the answer is about the latest event: a lone press gives
        // false although nothing has interfered with it yet.
        EXPECT_EQ(tracker.released_alone(), c.alone);
    }
}

TEST(KeyModifierTracker, AModifierWhoseReleaseWentMissingIsFreedWhenTheKeyIsUp)
{
    KeyModifierTracker tracker(0, &fake_physically_down);
    physically_held = { 0xA2 };
    tracker.apply(down, vk_lcontrol, EngineInstant(0ms));
    // Within a second the stream is trusted without asking.
    physically_held.clear();
    // The fake already says the key is up, so a left_ctrl stamp here shows that it was not
    // consulted. The next event comes 600 ms after this one but 1500 ms after Ctrl's press: the
    // age runs from the modifier, not from the previous event of some other key.
    EXPECT_EQ(tracker.apply(down, vk_a, EngineInstant(900ms)), mod::left_ctrl);
    // Later the system's state is asked: Ctrl went up on a desktop the hook does not see.
    EXPECT_EQ(tracker.apply(down, vk_a, EngineInstant(1500ms)), 0);
}

// The counterpart of the test before: age alone must not free a modifier, or a shortcut typed
// after a long hold of Ctrl would lose it.
TEST(KeyModifierTracker, AModifierHeldLongIsKeptWhileItIsPhysicallyDown)
{
    KeyModifierTracker tracker(0, &fake_physically_down);
    // Set anew because the test before leaves the set empty, which would make Ctrl look released.
    physically_held = { 0xA2 };
    tracker.apply(down, vk_lcontrol, EngineInstant(0ms));
    EXPECT_EQ(tracker.apply(down, vk_a, EngineInstant(5s)), mod::left_ctrl);
}

TEST(KeyModifierTracker, StartsFromTheStateItIsGiven)
{
    // Modifiers already in effect when the tracker starts have no press in its stream, so they
    // come in as the initial bits.
    KeyModifierTracker tracker(mod::caps_lock_on | mod::right_shift);
    EXPECT_EQ(tracker.apply(down, vk_a, EngineInstant(0ms)), mod::caps_lock_on | mod::right_shift);
    // The release clears right Shift although its press was never seen, and leaves Caps Lock on,
    // which is a toggle and changes at its own press.
    EXPECT_EQ(tracker.apply(up, vk_rshift, EngineInstant(1ms)), mod::caps_lock_on);
}

} // namespace
} // namespace vexilo
