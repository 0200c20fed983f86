#include "src/hotkey/input_counters.h"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <thread>
#include <vector>

#include "src/clipboard/synthetic_input_mark.h"
#include "src/hotkey/input_listener.h"
#include "src/hotkey/input_rings.h"
#include "src/hotkey/keys_down.h"
#include "src/model/input_events.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t wm_keydown = 0x100;
constexpr std::uint32_t wm_keyup = 0x101;
constexpr std::uint32_t wm_char = 0x102;

// The cells are process-wide and only grow: every test compares differences. Events are dated an hour
// back, so the loaders' own expiry check (with the real clock) ends any pending sequence at once.
GestureInstant long_ago() { return GestureClock::now() - 1h; }

// A key event as the keyboard hook reports it, not injected: seen at `at`, `lag_ms` after it happened.
void handle_key_event(std::uint32_t message, std::uint32_t virtual_key, GestureInstant at, std::uint32_t lag_ms = 0)
{
    static KeyModifierTracker modifiers;
    report_key_event(modifiers, KeyHookInput { message, virtual_key, 0, 0, at, 0, lag_ms });
}

TEST(InputCounters, LastClickIsAbsentBeforeThenFirstPress)
{
    // Only meaningful as the first click of this process: the test program records no other.
    EXPECT_EQ(load_last_click(), std::nullopt);
    record_left_press(100, 200);
    EXPECT_EQ(load_last_click(), (LastClick { 1, 100, 200 }));
    record_left_press(-5, 7);
    EXPECT_EQ(load_last_click(), (LastClick { 2, -5, 7 }));
}

TEST(InputCounters, LoneTapIsCountedByTheLoader)
{
    const GestureInstant t = long_ago();
    const std::uint64_t before = load_shift_tap_total();
    handle_key_event(wm_keydown, vk_left_shift, t);
    handle_key_event(wm_keyup, vk_left_shift, t + 100ms);
    EXPECT_EQ(load_shift_tap_total(), before + 1);
    EXPECT_EQ(load_shift_tap_total(), before + 1);
}

TEST(InputCounters, TripleTapCountsOnceAndAddsNoTaps)
{
    const GestureInstant t = long_ago();
    const std::uint64_t taps = load_shift_tap_total();
    const std::uint64_t triples = load_triple_shift_count();
    for (int i = 0; i < 3; ++i) {
        handle_key_event(wm_keydown, vk_right_shift, t + i * 100ms);
        handle_key_event(wm_keyup, vk_right_shift, t + i * 100ms + 50ms);
    }
    EXPECT_EQ(load_triple_shift_count(), triples + 1);
    EXPECT_EQ(load_shift_tap_total(), taps);
}

// Under load the hook runs late for each key, by an amount of its own: the Shift gesture goes by the
// inputs' own time stamps. Each case is the same triple, presses of 30 ms 60 ms apart by their stamps, as
// the hook saw it: how late for each event, and after which one a reader looked, as the hook saw it (the
// pollers look at each key event).
TEST(InputCounters, ATripleTheHookSawLateIsStillATriple)
{
    struct Case {
        const char* name;
        std::array<std::uint32_t, 6> lag_ms; // down, up, down, up, down, up
        int look_after;                      // -1: no look between the events
    };
    const Case cases[] = {
        { "a press the hook saw stretched past 300 ms", { 0, 0, 0, 310, 290, 270 }, -1 },
        { "the last tap seen more than 500 ms after the first", { 0, 0, 0, 0, 480, 460 }, -1 },
        { "all of it 600 ms late, with a look after the first tap", { 600, 600, 600, 600, 600, 600 }, 1 },
    };
    constexpr std::chrono::milliseconds input_at[] = { 0ms, 30ms, 60ms, 90ms, 120ms, 150ms };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t last_seen = c.look_after >= 0 ? static_cast<std::size_t>(c.look_after) : 5;
        const GestureInstant start =
            GestureClock::now() - input_at[last_seen] - std::chrono::milliseconds(c.lag_ms[last_seen]);
        // A key typed first ends whatever an earlier case left pending.
        handle_key_event(wm_keydown, 'A', start - 1s);
        handle_key_event(wm_keyup, 'A', start - 1s);
        const std::uint64_t taps = load_shift_tap_total();
        const std::uint64_t triples = load_triple_shift_count();
        for (std::size_t i = 0; i < 6; ++i) {
            handle_key_event(i % 2 == 0 ? wm_keydown : wm_keyup, vk_left_shift,
                             start + input_at[i] + std::chrono::milliseconds(c.lag_ms[i]), c.lag_ms[i]);
            if (static_cast<int>(i) == c.look_after) {
                EXPECT_EQ(load_shift_tap_total(), taps) << "the look ended the sequence";
                // The pollers wake 500 ms after the hook saw the first tap.
                EXPECT_EQ(pending_shift_sequence_end(),
                          start + input_at[1] + std::chrono::milliseconds(c.lag_ms[1]) + shift_sequence_window);
            }
        }
        EXPECT_EQ(load_triple_shift_count(), triples + 1);
        EXPECT_EQ(load_shift_tap_total(), taps);
    }
}

TEST(InputCounters, TypedKeysCountKeyDownsOnly)
{
    const GestureInstant t = long_ago();
    const std::uint64_t before = load_typed_key_count();
    handle_key_event(wm_keydown, 0x41, t);
    handle_key_event(wm_keydown, 0x41, t + 30ms); // auto-repeat
    handle_key_event(wm_keyup, 0x41, t + 40ms);
    handle_key_event(wm_char, 0x41, t + 40ms);
    handle_key_event(wm_keydown, vk_left_shift, t + 50ms);
    handle_key_event(wm_keyup, vk_left_shift, t + 900ms);
    EXPECT_EQ(load_typed_key_count(), before + 2);
}

// The user's input, one event at a time, as the hooks report it.
struct Input {
    enum Kind { down, up, left_press, left_release, right_press, middle_press, side_press } kind;
    std::uint32_t key = 0;
    std::uint32_t scan_code = 0;
};
using Inputs = std::vector<Input>;

constexpr std::uint32_t vk_control = 0x11, vk_left_ctrl = 0xA2, vk_right_ctrl = 0xA3, vk_left_alt = 0xA4,
                        vk_right_alt = 0xA5, vk_left_win = 0x5B, vk_return = 0x0D, vk_escape = 0x1B, vk_tab = 0x09,
                        vk_delete = 0x2E, vk_insert = 0x2D, vk_snapshot = 0x2C, vk_apps = 0x5D, vk_f10 = 0x79,
                        vk_down = 0x28;

// The keys held down in order, the key pressed and released, the held ones released in reverse.
Inputs chord(std::vector<std::uint32_t> held, std::uint32_t key)
{
    Inputs inputs;
    for (const std::uint32_t k : held)
        inputs.push_back({ Input::down, k });
    inputs.push_back({ Input::down, key });
    inputs.push_back({ Input::up, key });
    for (auto k = held.rbegin(); k != held.rend(); ++k)
        inputs.push_back({ Input::up, *k });
    return inputs;
}
Inputs tap(std::uint32_t key) { return chord({}, key); }
// AltGr as Windows reports it: a left Ctrl of its own making, then the right Alt.
Inputs altgr_chord(std::vector<std::uint32_t> keys)
{
    Inputs inputs { { Input::down, vk_left_ctrl, 0x21D }, { Input::down, vk_right_alt, 0x38 } };
    for (const std::uint32_t k : keys) {
        inputs.push_back({ Input::down, k });
        inputs.push_back({ Input::up, k });
    }
    inputs.push_back({ Input::up, vk_left_ctrl, 0x21D });
    inputs.push_back({ Input::up, vk_right_alt, 0x38 });
    return inputs;
}
Inputs then(Inputs first, const Inputs& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
const Inputs click { { Input::left_press }, { Input::left_release } };
const Inputs right_press { { Input::right_press } };
// The key held down through the inputs.
Inputs held_through(std::uint32_t key, const Inputs& inputs)
{
    return then(then(Inputs { { Input::down, key } }, inputs), Inputs { { Input::up, key } });
}

struct Counted {
    std::uint64_t copies = 0; // keys that copy and menu picks
    std::uint64_t actions = 0;
    bool operator==(const Counted&) const = default;
};

// Who made the keys: the user on a keyboard, another program injecting them for the user (a mouse's Copy
// button, the on-screen keyboard), or this program, injecting them with its mark.
enum class KeySource { keyboard, injected_for_the_user, own_keystroke };

// A part of an input sequence: inputs from one source, or the program's keystroke going out, or the end of
// its wait for the answer.
struct Step {
    enum Kind { input_events, keystroke_out, wait_over } kind = input_events;
    Inputs inputs {};
    KeySource source = KeySource::keyboard;
};

// Reports the steps and says what they added to the counts. No keystroke's span is left open.
Counted count_steps(const std::vector<Step>& steps)
{
    const GestureInstant t = long_ago();
    KeyModifierTracker modifiers;
    MousePressTracker press;
    // Whatever menu other tests left open is closed first, and whatever these inputs leave open at the end.
    const auto close_menus = [&](GestureInstant at) {
        report_key_event(modifiers, KeyHookInput { wm_keydown, vk_escape, 0, 0, at });
        report_key_event(modifiers, KeyHookInput { wm_keyup, vk_escape, 0, 0, at });
    };
    close_menus(t);
    const std::uint64_t copies = load_copy_key_count() + load_menu_pick_count();
    const std::uint64_t actions = load_user_action_count();
    int i = 0;
    for (const Step& step : steps) {
        if (step.kind == Step::keystroke_out)
            begin_own_keystroke_span();
        if (step.kind == Step::wait_over)
            end_own_keystroke_span();
        const std::uint32_t flags = step.source == KeySource::keyboard ? 0 : 0x10;
        const std::uint64_t extra_info = step.source == KeySource::own_keystroke ? synthetic_input_mark : 0;
        for (const Input& input : step.inputs) {
            const GestureInstant at = t + 60ms * ++i;
            switch (input.kind) {
            case Input::down:
            case Input::up:
                report_key_event(modifiers,
                                 KeyHookInput { input.kind == Input::down ? wm_keydown : wm_keyup, input.key,
                                                input.scan_code, flags, at, extra_info });
                break;
            default: {
                if (step.source == KeySource::own_keystroke)
                    break; // the program injects no mouse input
                constexpr std::uint32_t messages[] = { 0x201, 0x202, 0x204, 0x207, 0x20B };
                report_mouse_event(press, MouseHookInput { messages[input.kind - Input::left_press], 300, 200, at });
                break;
            }
            }
        }
    }
    end_own_keystroke_span();
    const Counted counted { load_copy_key_count() + load_menu_pick_count() - copies,
                            load_user_action_count() - actions };
    close_menus(t + 60ms * i);
    return counted;
}

// Reports the inputs, all from one source, and says what they added to the counts.
Counted count_inputs(const Inputs& inputs, KeySource source = KeySource::keyboard)
{
    return count_steps({ Step { Step::input_events, inputs, source } });
}

// Only a key that copies, or a pick from a menu, is the user's own copy: a modifier alone, a layout
// switch, AltGr, Alt+Tab or another shortcut never passes for one. Every key but the modifiers and every
// click is an action of the user's; a Shift tap is none. Keys another program injects for the user count
// as the user's; the program's own marked keystroke counts as nobody's.
TEST(InputCounters, OnlyKeysThatCopyAndMenuPicksAreTheUsersOwnCopy)
{
    struct Case {
        const char* name;
        Inputs inputs;
        Counted counted;
    };
    const Case cases[] = {
        { "Ctrl+C", chord({ vk_left_ctrl }, 'C'), { 1, 1 } },
        { "right Ctrl+X", chord({ vk_right_ctrl }, 'X'), { 1, 1 } },
        { "Ctrl+Insert, by the generic Ctrl", chord({ vk_control }, vk_insert), { 1, 1 } },
        { "Ctrl+Shift+C", chord({ vk_left_ctrl, vk_left_shift }, 'C'), { 1, 1 } },
        { "Shift+Delete", chord({ vk_left_shift }, vk_delete), { 1, 1 } },
        { "Print Screen", tap(vk_snapshot), { 1, 1 } },
        { "Alt+Print Screen", chord({ vk_left_alt }, vk_snapshot), { 1, 1 } },
        { "Win+Print Screen", chord({ vk_left_win }, vk_snapshot), { 1, 1 } },
        { "AltGr+C, which types", altgr_chord({ 'C' }), { 0, 1 } },
        { "Ctrl+Alt+C", chord({ vk_left_ctrl, vk_left_alt }, 'C'), { 0, 1 } },
        { "Ctrl+Win+C", chord({ vk_left_ctrl, vk_left_win }, 'C'), { 0, 1 } },
        { "Ctrl+Shift+Delete", chord({ vk_left_ctrl, vk_left_shift }, vk_delete), { 0, 1 } },
        { "Ctrl+B", chord({ vk_left_ctrl }, 'B'), { 0, 1 } },
        { "Ctrl+S", chord({ vk_left_ctrl }, 'S'), { 0, 1 } },
        { "Win+D", chord({ vk_left_win }, 'D'), { 0, 1 } },
        { "Alt+Tab", chord({ vk_left_alt }, vk_tab), { 0, 1 } },
        { "a letter", tap('C'), { 0, 1 } },
        { "a shifted letter", chord({ vk_left_shift }, 'C'), { 0, 1 } },
        { "Delete", tap(vk_delete), { 0, 1 } },
        { "Enter", tap(vk_return), { 0, 1 } },
        { "the layout switch Alt+Shift", chord({ vk_left_alt }, vk_left_shift), { 0, 0 } },
        { "the layout switch Ctrl+Shift", chord({ vk_left_ctrl }, vk_left_shift), { 0, 0 } },
        { "Ctrl tapped alone", tap(vk_left_ctrl), { 0, 0 } },
        { "Alt tapped alone", tap(vk_left_alt), { 0, 0 } },
        { "Win tapped alone", tap(vk_left_win), { 0, 0 } },
        { "a Shift tap", tap(vk_left_shift), { 0, 0 } },
        { "AltGr tapped alone", altgr_chord({}), { 0, 0 } },
        { "F10 tapped alone", tap(vk_f10), { 0, 1 } },
        // Picks from a menu.
        { "the menu key, then an access letter", then(tap(vk_apps), tap('C')), { 1, 2 } },
        { "the menu key, then Down and Enter", then(tap(vk_apps), then(tap(vk_down), tap(vk_return))), { 1, 3 } },
        { "Shift+F10, then an access letter", then(chord({ vk_left_shift }, vk_f10), tap('P')), { 1, 2 } },
        { "a right press, then a click", then(right_press, click), { 1, 2 } },
        { "a right press, then Enter", then(right_press, tap(vk_return)), { 1, 2 } },
        { "Alt tapped alone, then access letters", then(tap(vk_left_alt), then(tap('E'), tap('C'))), { 1, 2 } },
        { "right Alt tapped alone, then a click", then(tap(vk_right_alt), click), { 1, 1 } },
        { "F10 tapped alone, then Enter", then(tap(vk_f10), tap(vk_return)), { 1, 2 } },
        { "Alt+E, then an access letter", then(chord({ vk_left_alt }, 'E'), tap('C')), { 1, 2 } },
        { "Alt+E, then C with Alt still held",
          Inputs { { Input::down, vk_left_alt },
                   { Input::down, 'E' },
                   { Input::up, 'E' },
                   { Input::down, 'C' },
                   { Input::up, 'C' },
                   { Input::up, vk_left_alt } },
          { 1, 2 } },
        { "Alt+E alone", chord({ vk_left_alt }, 'E'), { 0, 1 } },
        // A menu that never opened, or was closed, picks nothing.
        { "the menu key, then Escape, then a letter", then(tap(vk_apps), then(tap(vk_escape), tap('C'))), { 0, 3 } },
        { "Alt tapped twice, then a letter", then(tap(vk_left_alt), then(tap(vk_left_alt), tap('C'))), { 0, 1 } },
        { "Alt+Shift, then a letter", then(chord({ vk_left_alt }, vk_left_shift), tap('C')), { 0, 1 } },
        { "Shift held while Alt is tapped, then a letter",
          then(chord({ vk_left_shift }, vk_left_alt), tap('C')),
          { 0, 1 } },
        { "Ctrl+Shift, then Enter", then(chord({ vk_left_ctrl }, vk_left_shift), tap(vk_return)), { 0, 1 } },
        { "Ctrl tapped alone, then a letter", then(tap(vk_left_ctrl), tap('C')), { 0, 1 } },
        { "AltGr tapped alone, then a letter", then(altgr_chord({}), tap('C')), { 0, 1 } },
        { "Alt+Tab, then a click", then(chord({ vk_left_alt }, vk_tab), click), { 0, 2 } },
        { "Ctrl+Alt+Q, then Enter", then(chord({ vk_left_alt, vk_left_ctrl }, 'Q'), tap(vk_return)), { 0, 2 } },
        { "Ctrl+F10, then Enter", then(chord({ vk_left_ctrl }, vk_f10), tap(vk_return)), { 0, 2 } },
        { "a click", click, { 0, 1 } },
        { "a double click", then(click, click), { 0, 2 } },
        { "a side button's press", Inputs { { Input::side_press } }, { 0, 1 } },
        { "a middle press", Inputs { { Input::middle_press } }, { 0, 0 } },
        // Alt held through a press is that press's modifier (an Alt-drag's block selection), no Alt tapped
        // alone: it opens no menu bar, and the next click picks nothing.
        { "Alt held through a drag, then a click", then(held_through(vk_left_alt, click), click), { 0, 2 } },
        { "Alt held through a side press, then a click",
          then(held_through(vk_left_alt, Inputs { { Input::side_press } }), click),
          { 0, 2 } },
        { "Alt held through a middle press, then a click",
          then(held_through(vk_left_alt, Inputs { { Input::middle_press } }), click),
          { 0, 1 } },
        { "F10 held through a drag, then Enter", then(held_through(vk_f10, click), tap(vk_return)), { 0, 3 } },
        // The right press opens its context menu, which the Alt release leaves open: the click picks from it.
        { "Alt held through a right press, then a click",
          then(held_through(vk_left_alt, right_press), click),
          { 1, 2 } },
        { "a drag, then Alt tapped alone, then a click", then(click, then(tap(vk_left_alt), click)), { 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(count_inputs(c.inputs), c.counted);
        // A key another program injects (a mouse's Copy button, the on-screen keyboard, voice control)
        // is the user's asking: it counts as the user's copy and action.
        EXPECT_EQ(count_inputs(c.inputs, KeySource::injected_for_the_user), c.counted) << "injected for the user";
        // The program's own marked Ctrl+C is no one's copy and no one's action.
        EXPECT_EQ(count_inputs(c.inputs, KeySource::own_keystroke), Counted {}) << "the program's own keys";
    }
}

// A key remapper or hotkey script that takes Ctrl+C swallows the program's marked keys and sends its own,
// unmarked: a key that copies injected while the program's keystroke awaits its answer, with no key
// pressed on a keyboard and no mouse press since it went out, is that keystroke, no copy or action of
// the user's. Before the keystroke, after its wait, or after a real press (a side button's or the
// on-screen keyboard's copy starts with one), an injected key that copies is the user's as always.
TEST(InputCounters, CopyKeyInjectedWhileTheProgramsKeystrokeAwaitsItsAnswerIsTheProgramsForwarded)
{
    const Step out { Step::keystroke_out };
    const Step over { Step::wait_over };
    const auto own = [](Inputs inputs) {
        return Step { Step::input_events, std::move(inputs), KeySource::own_keystroke };
    };
    const auto injected = [](Inputs inputs) {
        return Step { Step::input_events, std::move(inputs), KeySource::injected_for_the_user };
    };
    const auto keyboard = [](Inputs inputs) {
        return Step { Step::input_events, std::move(inputs), KeySource::keyboard };
    };
    const Inputs ctrl_c = chord({ vk_left_ctrl }, 'C');
    const Inputs side_press { { Input::side_press } };
    const Inputs middle_press { { Input::middle_press } };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Counted counted;
    };
    const Case cases[] = {
        { "the program's marked Ctrl+C", { out, own(ctrl_c), over }, {} },
        { "all four keys swallowed and sent again unmarked", { out, injected(ctrl_c), over }, {} },
        { "the marked Ctrl let through, the C sent again unmarked",
          { out, own({ { Input::down, vk_left_ctrl } }), injected(tap('C')), own({ { Input::up, vk_left_ctrl } }),
            over },
          {} },
        { "sent again as Ctrl+Insert", { out, injected(chord({ vk_left_ctrl }, vk_insert)), over }, {} },
        { "sent again twice", { out, own(ctrl_c), injected(ctrl_c), injected(ctrl_c), over }, {} },
        { "real input in an earlier span only",
          { out, keyboard(tap(vk_left_shift)), over, out, injected(ctrl_c), over },
          {} },
        // An injected key that copies nothing is no forwarded copy: the user's action as always.
        { "an injected Ctrl+B", { out, injected(chord({ vk_left_ctrl }, 'B')), over }, { 0, 1 } },
        { "an injected letter, then Ctrl+C", { out, injected(tap('A')), injected(ctrl_c), over }, { 0, 1 } },
        // Outside the span: the user's.
        { "an injected Ctrl+C before the keystroke", { injected(ctrl_c), out, over }, { 1, 1 } },
        { "an injected Ctrl+C after the wait", { out, over, injected(ctrl_c) }, { 1, 1 } },
        // After a real press inside the span: the user's.
        { "after a Shift tap on the keyboard",
          { out, keyboard(tap(vk_left_shift)), injected(ctrl_c), over },
          { 1, 1 } },
        { "after a letter typed", { out, keyboard(tap('A')), injected(ctrl_c), over }, { 1, 2 } },
        { "after a Ctrl pressed on the keyboard",
          { out, keyboard({ { Input::down, vk_left_ctrl } }), injected(tap('C')),
            keyboard({ { Input::up, vk_left_ctrl } }), over },
          { 1, 1 } },
        { "after a click", { out, keyboard(click), injected(ctrl_c), over }, { 1, 2 } },
        { "after a side button's press", { out, keyboard(side_press), injected(ctrl_c), over }, { 1, 2 } },
        { "after a middle press", { out, keyboard(middle_press), injected(ctrl_c), over }, { 1, 1 } },
        { "after a right press", { out, keyboard(right_press), injected(ctrl_c), over }, { 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(count_steps(c.steps), c.counted);
    }
}

// Holding AltGr's Ctrl apart from the user's own: the user's Ctrl stays down when AltGr is let go.
TEST(InputCounters, CtrlHeldAcrossAnAltGrChordStillCopies)
{
    const Inputs inputs =
        then(Inputs { { Input::down, vk_left_ctrl } },
             then(altgr_chord({}), Inputs { { Input::down, 'C' }, { Input::up, 'C' }, { Input::up, vk_left_ctrl } }));
    EXPECT_EQ(count_inputs(inputs), (Counted { 1, 1 }));
}

// The typed keys are keys typed on a keyboard: injected ones, the program's own or another's, are none.
TEST(InputCounters, KeyEventsGoToTheRingWithTheirModifiersAndInjectedOnesAreNoTypedKeys)
{
    RingReader reader(key_event_ring());
    const GestureInstant t = long_ago();
    const std::uint64_t typed = load_typed_key_count();
    KeyModifierTracker modifiers;
    constexpr std::uint32_t injected = 0x10;
    report_key_event(modifiers, KeyHookInput { wm_keydown, vk_left_shift, 0x2A, 0, t });
    report_key_event(modifiers, KeyHookInput { wm_keydown, 'A', 0x1E, 0, t + 10ms });
    report_key_event(modifiers, KeyHookInput { wm_keyup, vk_left_shift, 0x2A, 0, t + 20ms });
    report_key_event(modifiers, KeyHookInput { wm_keydown, 'C', 0x2E, injected, t + 30ms });
    report_key_event(modifiers, KeyHookInput { wm_char, 'C', 0x2E, 0, t + 30ms });
    report_key_event(modifiers, KeyHookInput { wm_keydown, 'C', 0x2E, injected, t + 40ms, synthetic_input_mark });

    const RingBatch<KeyEvent> batch = reader.take();
    ASSERT_EQ(batch.events.size(), 5u);
    EXPECT_EQ(batch.events[1].virtual_key, 'A');
    EXPECT_EQ(batch.events[1].scan_code, 0x1E);
    EXPECT_TRUE(batch.events[1].down);
    EXPECT_EQ(batch.events[1].modifiers, key_modifier::left_shift);
    EXPECT_EQ(batch.events[1].at, t + 10ms);
    EXPECT_EQ(batch.events[2].modifiers, 0);
    EXPECT_TRUE(batch.events[3].injected());
    EXPECT_TRUE(batch.events[4].injected());
    EXPECT_EQ(load_typed_key_count(), typed + 1) << "the A only";
}

// The copy's last look asks the hook which keys went down since the gesture and are still down: the
// user's keys, injected ones of other programs too, but not the program's own marked keystroke; and the
// presses of every mouse button.
TEST(InputCounters, TheUsersKeysAreFollowedDownAndEveryMouseButtonsPressIsCounted)
{
    struct Case {
        const char* name;
        KeySource source;
        bool followed;
    };
    const Case cases[] = {
        { "a key on the keyboard", KeySource::keyboard, true },
        { "a key another program injects", KeySource::injected_for_the_user, true },
        { "the program's own keystroke", KeySource::own_keystroke, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t mark = load_key_press_mark();
        // Down only: its up comes below, so that no key is left down for other tests.
        count_inputs(Inputs { { Input::down, 'C' } }, c.source);
        EXPECT_EQ(key_pressed_since(mark), c.followed);
        count_inputs(Inputs { { Input::up, 'C' } }, c.source);
        EXPECT_FALSE(key_pressed_since(mark));
    }

    const std::uint64_t presses = load_mouse_press_count();
    count_inputs(Inputs { { Input::left_press },
                          { Input::left_release },
                          { Input::right_press },
                          { Input::middle_press },
                          { Input::side_press } });
    EXPECT_EQ(load_mouse_press_count(), presses + 4);
}

TEST(InputCounters, MousePressAndReleaseGoToTheRingWithTheDragsReach)
{
    RingReader reader(mouse_event_ring());
    const GestureInstant t = long_ago();
    MousePressTracker press;
    constexpr std::uint32_t move = 0x200, down = 0x201, up = 0x202, right_down = 0x204;
    report_mouse_event(press, MouseHookInput { move, 0, 0, t });
    report_mouse_event(press, MouseHookInput { down, 100, 100, t + 10ms });
    report_mouse_event(press, MouseHookInput { move, 130, 140, t + 20ms }); // 900 + 1600
    report_mouse_event(press, MouseHookInput { move, 102, 100, t + 30ms });
    report_mouse_event(press, MouseHookInput { right_down, 102, 100, t + 35ms });
    report_mouse_event(press, MouseHookInput { up, 101, 100, t + 40ms });
    report_mouse_event(press, MouseHookInput { move, 500, 500, t + 50ms });

    const RingBatch<MouseButtonEvent> batch = reader.take();
    ASSERT_EQ(batch.events.size(), 2u);
    EXPECT_TRUE(batch.events[0].down);
    EXPECT_EQ(batch.events[0].x, 100);
    EXPECT_EQ(batch.events[0].at, t + 10ms);
    EXPECT_FALSE(batch.events[1].down);
    EXPECT_EQ(batch.events[1].x, 101);
    EXPECT_EQ(batch.events[1].farthest_squared, 2500u);
    EXPECT_EQ(batch.events[1].at, t + 40ms);
    const std::optional<LastClick> click = load_last_click();
    ASSERT_TRUE(click);
    EXPECT_EQ(click->x, 100);
    EXPECT_EQ(click->y, 100);
}

// A left press after a right press may pick Copy from the context menu the right press opened: the one
// click that can write the clipboard. Plain clicks never pass for the user's own copy.
TEST(InputCounters, OnlyTheFirstLeftPressAfterARightPressIsAMenuClick)
{
    const Inputs right_click { { Input::right_press } };
    struct Case {
        const char* name;
        Inputs inputs;
        std::uint64_t menu_picks;
    };
    const Case cases[] = {
        { "a click", click, 0 },
        { "a double click", then(click, click), 0 },
        { "a right click alone", right_click, 0 },
        { "a right click, then a click", then(right_click, click), 1 },
        { "a right click, then a double click", then(right_click, then(click, click)), 1 },
        { "two right clicks, then a click", then(right_click, then(right_click, click)), 1 },
        { "two menus, each picked from", then(then(right_click, click), then(right_click, click)), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = load_menu_pick_count();
        (void)count_inputs(c.inputs);
        EXPECT_EQ(load_menu_pick_count(), before + c.menu_picks);
    }
}

TEST(InputCounters, ShiftTapsFromTheRingIgnoreInjectedEvents)
{
    const GestureInstant t = long_ago();
    const std::uint64_t taps = load_shift_tap_total();
    KeyModifierTracker modifiers;
    report_key_event(modifiers, KeyHookInput { wm_keydown, vk_left_shift, 0, 0x10, t });
    report_key_event(modifiers, KeyHookInput { wm_keyup, vk_left_shift, 0, 0x10, t + 50ms });
    EXPECT_EQ(load_shift_tap_total(), taps);
}

// The hooks report while a reader holds the gesture's lock: a hook procedure that waited for it would
// hold up every key and click on the desktop.
TEST(InputCounters, ReportingNeverWaitsForTheReadersLock)
{
    const std::unique_lock<std::mutex> held = lock_shift_gesture_readers();
    ASSERT_TRUE(held.owns_lock());
    const std::uint64_t clicks = load_last_click() ? load_last_click()->sequence : 0;
    std::future<void> reported = std::async(std::launch::async, [] {
        KeyModifierTracker modifiers;
        MousePressTracker press;
        const GestureInstant t = long_ago();
        report_key_event(modifiers, KeyHookInput { wm_keydown, vk_left_shift, 0, 0, t });
        report_key_event(modifiers, KeyHookInput { wm_keyup, vk_left_shift, 0, 0, t + 50ms });
        report_mouse_event(press, MouseHookInput { 0x201, 5, 5, t });
        report_mouse_event(press, MouseHookInput { 0x202, 5, 5, t + 50ms });
    });
    EXPECT_EQ(reported.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(load_last_click()->sequence, clicks + 1);
}

} // namespace
} // namespace vexilo
