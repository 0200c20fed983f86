// The keyboard buffer over recorded event streams, as the hooks hand them over: each case is the events
// of one or more worker cycles (the keys in the order typed, each with the modifiers of its own time,
// and left presses and moves of the keyboard focus among them) and the text the buffer holds afterwards. A small layout
// stands in for the foreground application's: letters (Shift and Caps Lock make capitals), digits, space, the period,
// and a dead acute accent on the key right of P.

#include "src/text_capture/keyboard_buffer.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace vexilo {
namespace {

using namespace std::chrono_literals;
namespace mod = key_modifier;

constexpr std::uint16_t vk_back = 8, vk_tab = 9, vk_return = 13, vk_space = 32, vk_left = 37, vk_capital = 20,
                        vk_lshift = 0xA0, vk_lcontrol = 0xA2, vk_lmenu = 0xA4, vk_rmenu = 0xA5, vk_period = 0xBE,
                        vk_acute = 0xDD;

// One event of a recorded stream.
struct Recorded {
    enum Kind { key_down, key_up, press, release, cycle, focus, unheard_focus, typing_test, pause } kind;
    std::uint16_t key = 0;
    std::uint16_t modifiers = 0;
    bool injected = false;
    WindowHandle window = 0; // a focus move's window (0: a focus that cannot be read) and child id
    std::int32_t child = 0;
    bool takes_typing = false;             // a typing test's answer
    std::chrono::milliseconds duration {}; // a pause's length, beyond the 20 ms every entry takes
};

Recorded down(std::uint16_t key, std::uint16_t modifiers = 0) { return { Recorded::key_down, key, modifiers }; }
Recorded up(std::uint16_t key, std::uint16_t modifiers = 0) { return { Recorded::key_up, key, modifiers }; }
Recorded injected_down(std::uint16_t key, std::uint16_t modifiers)
{
    return { Recorded::key_down, key, modifiers, true };
}
Recorded injected_up(std::uint16_t key, std::uint16_t modifiers) { return { Recorded::key_up, key, modifiers, true }; }
// The focus moves to a field, as the focus hook tells it; an unheard move is one the hook has not told
// (yet) by the next poll, which sees the new focus all the same.
Recorded focus_to(WindowHandle window, std::int32_t child = 0)
{
    return { Recorded::focus, 0, 0, false, window, child };
}
Recorded unheard_focus_to(WindowHandle window) { return { Recorded::unheard_focus, 0, 0, false, window }; }
const Recorded click { Recorded::press };
const Recorded next_cycle { Recorded::cycle };
// The worker's typing test for the next poll begins here, and answers whether the focus takes typed
// text; a cycle without one has a test answered after all its events.
Recorded tested(bool takes_typing) { return { Recorded::typing_test, 0, 0, false, 0, 0, takes_typing }; }
// Nothing happens for a while.
Recorded pause(std::chrono::milliseconds duration) { return { Recorded::pause, 0, 0, false, 0, 0, false, duration }; }

// A key tapped: down and up, with the same modifiers.
std::vector<Recorded> tap(std::uint16_t key, std::uint16_t modifiers = 0)
{
    return { down(key, modifiers), up(key, modifiers) };
}

std::vector<Recorded> join(std::initializer_list<std::vector<Recorded>> parts)
{
    std::vector<Recorded> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<Recorded> type(std::string_view letters)
{
    std::vector<Recorded> all;
    for (const char c : letters) {
        const auto key = static_cast<std::uint16_t>(c == ' ' ? vk_space : (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        for (const Recorded& r : tap(key))
            all.push_back(r);
    }
    return all;
}

std::optional<KeyText> layout_text(std::uint16_t key, std::uint16_t modifiers)
{
    const bool shift = (modifiers & mod::shift) != 0;
    const bool caps = (modifiers & mod::caps_lock_on) != 0;
    if (key >= 'A' && key <= 'Z')
        return KeyText { std::string(1, static_cast<char>(shift != caps ? key : key - 'A' + 'a')), false };
    if (key >= '0' && key <= '9')
        return KeyText { std::string(1, static_cast<char>(key)), false };
    if (key == vk_space)
        return KeyText { " ", false };
    if (key == vk_period)
        return KeyText { ".", false };
    if (key == vk_acute)
        return KeyText { "\u00B4", true };
    return std::nullopt;
}

std::optional<std::string> fake_compose(std::string_view text, char32_t mark)
{
    if (mark == U'\u0301' && text == "e")
        return std::string("\u00E9");
    if (mark == U'\u0301' && text == "E")
        return std::string("\u00C9");
    return std::nullopt;
}

// The fields of the form in front: a plain one, a second plain one and a masked password field.
constexpr WindowHandle plain_field = 0x101, other_field = 0x102, password_field = 0x103;

struct Desktop {
    std::optional<WindowHandle> foreground = 0x100;
    std::optional<WindowHandle> focus = plain_field;
    std::set<WindowHandle> password_fields { password_field };
    bool terminal = false;
    bool password = false;
    std::deque<KeyEventBatch> key_batches;
    std::deque<MouseEventBatch> mouse_batches;
    std::deque<FocusEventBatch> focus_batches;
    std::deque<std::optional<WindowHandle>> focus_at_polls; // the focus each poll sees, when recorded
    std::deque<TypingTest> typing_tests;                    // each recorded poll's typing test
    int key_scans = 0;

    KeyboardBufferSystem system()
    {
        KeyboardBufferSystem s;
        // Each poll starts here: the focus is the one recorded for it.
        s.foreground_window = [this] {
            if (!focus_at_polls.empty()) {
                focus = focus_at_polls.front();
                focus_at_polls.pop_front();
            }
            return foreground;
        };
        s.focus_is_password = [this] { return password || (focus && password_fields.contains(*focus)); };
        s.focused_window = [this] { return focus; };
        s.is_terminal_window = [this](WindowHandle) { return terminal; };
        s.key_events = [this]() -> std::optional<KeyEventBatch> {
            if (key_batches.empty())
                return KeyEventBatch {};
            KeyEventBatch next = std::move(key_batches.front());
            key_batches.pop_front();
            return next;
        };
        s.mouse_events = [this]() -> std::optional<MouseEventBatch> {
            if (mouse_batches.empty())
                return MouseEventBatch {};
            MouseEventBatch next = std::move(mouse_batches.front());
            mouse_batches.pop_front();
            return next;
        };
        s.focus_events = [this]() -> std::optional<FocusEventBatch> {
            if (focus_batches.empty())
                return FocusEventBatch {};
            FocusEventBatch next = std::move(focus_batches.front());
            focus_batches.pop_front();
            return next;
        };
        s.key_event_text = [](std::uint16_t key, std::uint16_t, std::uint16_t modifiers) {
            return layout_text(key, modifiers);
        };
        s.compose = fake_compose;
        // The polling fallback must not run while the hooks do.
        s.left_button_down = [] { return false; };
        s.key_state_bits = [this](std::uint16_t) {
            ++key_scans;
            return KeyBits {};
        };
        s.key_down = [this](std::uint16_t) {
            ++key_scans;
            return false;
        };
        s.typed_text_for_key = [](std::uint16_t) -> Result<std::optional<std::string>> { return std::nullopt; };
        s.synthetic_copy_count = [] { return std::uint64_t { 0 }; };
        return s;
    }

    // The stream as the hooks' batches, one set per cycle, 20 ms between events, and the focus each
    // cycle's poll sees.
    void record(const std::vector<Recorded>& stream)
    {
        EngineInstant at = EngineInstant(1h);
        std::optional<WindowHandle> focus_now = focus_at_polls.empty() ? focus : focus_at_polls.back();
        const auto start_cycle = [&] {
            key_batches.emplace_back();
            mouse_batches.emplace_back();
            focus_batches.emplace_back();
            typing_tests.push_back(TypingTest { true });
        };
        start_cycle();
        for (const Recorded& r : stream) {
            at += 20ms;
            if (r.kind == Recorded::pause) {
                at += r.duration;
            } else if (r.kind == Recorded::cycle) {
                focus_at_polls.push_back(focus_now);
                start_cycle();
            } else if (r.kind == Recorded::typing_test) {
                typing_tests.back() = TypingTest { r.takes_typing, at };
            } else if (r.kind == Recorded::focus || r.kind == Recorded::unheard_focus) {
                focus_now = r.window == 0 ? std::nullopt : std::optional<WindowHandle>(r.window);
                if (r.kind == Recorded::focus)
                    focus_batches.back().events.push_back(FocusEvent { at, r.window, -4, r.child });
            } else if (r.kind == Recorded::press || r.kind == Recorded::release) {
                MouseButtonEvent event;
                event.at = at;
                event.down = r.kind == Recorded::press;
                mouse_batches.back().events.push_back(event);
            } else {
                KeyEvent event;
                event.at = at;
                event.virtual_key = r.key;
                event.modifiers = r.modifiers;
                event.down = r.kind == Recorded::key_down;
                event.flags = r.injected ? key_event_flag::injected : 0;
                key_batches.back().events.push_back(event);
            }
        }
        focus_at_polls.push_back(focus_now);
    }
    std::size_t cycles() const { return key_batches.size(); }

    // The typing test of the next recorded poll.
    TypingTest next_test()
    {
        const TypingTest test = typing_tests.front();
        typing_tests.pop_front();
        return test;
    }
};

// What a new buffer holds after the stream, polled once to meet the window in front and then once for
// each recorded cycle, and how many generations the stream began.
struct Typed {
    std::string text;
    std::uint64_t generations = 0;
};

Typed typed_through(Desktop& desktop, const std::vector<Recorded>& stream)
{
    SharedBool active = make_shared_bool();
    KeyboardBuffer buffer(active, desktop.system());
    EXPECT_TRUE(buffer.poll(true));
    const std::uint64_t start = buffer.generation();
    desktop.record(stream);
    while (!desktop.key_batches.empty()) {
        if (!buffer.poll(desktop.next_test())) {
            ADD_FAILURE() << "a poll failed";
            break;
        }
    }
    return { buffer.text(), buffer.generation() - start };
}

struct Case {
    const char* name;
    std::vector<Recorded> stream;
    std::string text;
    std::uint64_t generations = 0; // new generations after the first poll
};

TEST(KeyboardBufferEvents, RecordedStreamsGiveTheTextAsTyped)
{
    const std::uint16_t ls = mod::left_shift;
    const Case cases[] = {
        { "a fast typist's overlapping keys, all in one cycle",
          { down('T', ls), up(vk_lshift), down('H'), up('T'), down('E'), up('H'), down(vk_space), up('E'), down('Q'),
            up(vk_space), up('Q') },
          "The q" },
        { "Shift held across letters",
          join({ { down(vk_lshift, ls) }, tap('A', ls), tap('B', ls), { up(vk_lshift) }, tap('C') }), "ABc" },
        { "Caps Lock, then Shift with it",
          join({ tap(vk_capital, mod::caps_lock_on), tap('A', mod::caps_lock_on), tap('B', mod::caps_lock_on | ls) }),
          "Ab" },
        { "a letter typed twice in one cycle counts twice", type("book"), "book" },
        { "keys spread over cycles", join({ type("ca"), { next_cycle }, type("t"), { next_cycle }, type("s") }),
          "cats" },
        { "a dead key then a letter gives the accented letter", join({ type("caf"), tap(vk_acute), type("e") }),
          "caf\u00E9" },
        { "the accented letter across two cycles", join({ type("caf"), tap(vk_acute), { next_cycle }, type("e") }),
          "caf\u00E9" },
        { "a dead key then space gives the accent", join({ tap(vk_acute), type(" x") }), "\u00B4x" },
        { "a dead key then a letter it does not combine with", join({ tap(vk_acute), type("x") }), "\u00B4x" },
        { "two dead keys give both accents", join({ tap(vk_acute), tap(vk_acute), type("a") }), "\u00B4\u00B4a" },
        { "Ctrl+A adds nothing",
          join({ type("ab"), { down(vk_lcontrol, mod::left_ctrl) }, tap('A', mod::left_ctrl), { up(vk_lcontrol) } }),
          "ab" },
        { "Ctrl released before the letter",
          join({ type("ab"),
                 { down(vk_lcontrol, mod::left_ctrl), down('A', mod::left_ctrl), up(vk_lcontrol), up('A') } }),
          "ab" },
        { "Alt and AltGr chords add nothing",
          join({ tap('F', mod::left_alt), tap('Q', mod::left_ctrl | mod::right_alt), type("x") }), "x" },
        { "the program's own Ctrl+C between the user's keys",
          join({ type("ab"),
                 { injected_down(vk_lcontrol, mod::left_ctrl), injected_down('C', mod::left_ctrl),
                   injected_up('C', mod::left_ctrl), injected_up(vk_lcontrol, 0) },
                 type("cd") }),
          "abcd" },
        { "Backspace and Enter", join({ type("abc"), tap(vk_back), type("x"), tap(vk_return), type("y") }), "abx\ny" },
        { "an arrow key empties the buffer", join({ type("abc"), tap(vk_left), type("d") }), "d" },
        { "a click among the keys starts a new generation there", join({ type("ab"), { click }, type("cd") }), "cd",
          1 },
        { "a double click made inside one cycle", join({ type("ab"), { click, click }, type("x") }), "x", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop desktop;
        const Typed typed = typed_through(desktop, c.stream);
        EXPECT_EQ(typed.text, c.text);
        EXPECT_EQ(typed.generations, c.generations);
        EXPECT_EQ(desktop.key_scans, 0) << "no key state is polled while the hooks run";
    }
}

struct FocusCase {
    const char* name;
    WindowHandle first_focus; // the field that has the focus at the first poll
    std::vector<Recorded> stream;
    std::string text;
    std::uint64_t generations = 0;
};

void expect_typed(const FocusCase& c)
{
    SCOPED_TRACE(c.name);
    Desktop desktop;
    desktop.focus = c.first_focus;
    const Typed typed = typed_through(desktop, c.stream);
    EXPECT_EQ(typed.text, c.text);
    EXPECT_EQ(typed.generations, c.generations);
}

TEST(KeyboardBufferEvents, EachKeyIsJudgedByTheFieldItWentTo)
{
    const std::uint16_t ls = mod::left_shift;
    const FocusCase cases[] = {
        { "a focus move inside a batch starts a new generation there", plain_field,
          join({ type("abc"), { focus_to(other_field) }, type("de") }), "de", 1 },
        { "password, Tab, plain field, the whole stream in one batch as after a stalled cycle", password_field,
          join({ type("zq7mkx2p"), tap(vk_tab), { focus_to(plain_field) }, type("see you") }), "see you", 1 },
        { "user name, Tab, password, Tab, plain field, in one batch", plain_field,
          join({ type("ann"),
                 tap(vk_tab),
                 { focus_to(password_field) },
                 type("zq7"),
                 tap(vk_tab),
                 { focus_to(other_field) },
                 type("hi") }),
          "hi", 2 },
        { "Shift+Tab back into the password field", plain_field,
          join({ type("see"),
                 { down(vk_lshift, ls) },
                 tap(vk_tab, ls),
                 { up(vk_lshift) },
                 { focus_to(password_field) },
                 type("zq7"),
                 { next_cycle },
                 type("mkx") }),
          "", 1 },
        { "the password field's keys with the next move not heard yet", plain_field,
          join({ type("ab"), { focus_to(password_field) }, type("zq7"), { unheard_focus_to(other_field) } }), "", 1 },
        { "a move the hook never told: the keys of that poll are dropped", password_field,
          join({ type("zq7"), { unheard_focus_to(plain_field) }, type("see"), { next_cycle }, type("you") }), "you",
          1 },
        { "a move between two polls keeps what is typed after it", plain_field,
          join({ type("ab"), { next_cycle }, { focus_to(other_field) }, type("cd") }), "cd", 1 },
        { "the focused field told again is no move", plain_field,
          join({ { focus_to(other_field) }, type("ab"), { focus_to(other_field) }, type("cd") }), "abcd", 1 },
        { "fields of one window told apart by their child ids", plain_field,
          join({ { focus_to(plain_field, 5) }, type("ab"), { focus_to(plain_field, 7) }, type("cd") }), "cd", 2 },
        { "a focus that cannot be read drops the keys", plain_field,
          join({ type("ab"), { next_cycle }, { unheard_focus_to(0) }, type("cd") }), "" },
        { "Tab alone empties the buffer", plain_field, join({ type("ab"), tap(vk_tab), type("cd") }), "cd" },
    };
    for (const FocusCase& c : cases)
        expect_typed(c);
}

// The worker asks whether the focus takes typed text before the poll takes the keys. A move of the
// focus after the test began (inside one window, as from a browser's plain field into its password
// field) may not be in its answer: the keys after it wait for the next poll's test.
TEST(KeyboardBufferEvents, KeysAfterAMoveLaterThanTheTypingTestWaitForTheNextTest)
{
    const std::vector<Recorded> before = join({ { focus_to(plain_field, 5) }, type("ab"), { next_cycle } });
    const FocusCase cases[] = {
        { "a move before the test: the keys after it count in that poll", plain_field,
          join({ before, { focus_to(plain_field, 7), tested(true) }, type("cd") }), "cd", 2 },
        { "a move after the test: that poll records none of the keys after it", plain_field,
          join({ before, { tested(true), focus_to(plain_field, 7) }, type("cd") }), "", 2 },
        { "the next poll's test takes typed text: the held keys count, before the new ones", plain_field,
          join({ before,
                 { tested(true), focus_to(plain_field, 7) },
                 type("cd"),
                 { next_cycle, tested(true) },
                 type("ef") }),
          "cdef", 2 },
        { "the next poll's test says password: the held keys are dropped", plain_field,
          join({ before,
                 { tested(true), focus_to(plain_field, 7) },
                 type("zq"),
                 { next_cycle, tested(false) },
                 type("7m") }),
          "", 2 },
        { "a move after the held keys: they went to the field before it", plain_field,
          join({ before,
                 { tested(true), focus_to(plain_field, 7) },
                 type("zq"),
                 { next_cycle, focus_to(plain_field, 9), tested(true) },
                 type("x") }),
          "x", 3 },
    };
    for (const FocusCase& c : cases)
        expect_typed(c);
}

// The buffer's text after each recorded poll, the first poll (which meets the window in front) left out.
std::vector<std::string> texts_after_each_poll(Desktop& desktop, const std::vector<Recorded>& stream)
{
    SharedBool active = make_shared_bool();
    KeyboardBuffer buffer(active, desktop.system());
    EXPECT_TRUE(buffer.poll(true));
    desktop.record(stream);
    std::vector<std::string> texts;
    while (!desktop.key_batches.empty()) {
        if (!buffer.poll(desktop.next_test())) {
            ADD_FAILURE() << "a poll failed";
            break;
        }
        texts.push_back(buffer.text());
    }
    return texts;
}

// A click, Tab or Enter may move the focus inside the window before the application's focus event
// reaches the hook: a test taken before the application handled the input judges the field the focus
// leaves. The keys after such input wait for the focus event that follows it (and then go to the field
// it names, as the application takes its input in order), or, without one, for a test taken
// focus_settle_time after the input. Each case gives the text after every poll.
TEST(KeyboardBufferEvents, KeysRightAfterAClickTabOrEnterWaitForTheFocusToSettle)
{
    struct SettleCase {
        const char* name;
        std::vector<Recorded> stream;
        std::vector<std::string> texts;
    };
    const std::vector<Recorded> before = join({ { focus_to(plain_field, 5) }, type("ab"), { next_cycle } });
    const auto later = pause(focus_settle_time);
    const SettleCase cases[] = {
        { "the Tab's focus event comes in the next poll, after the key: the key goes to the field it names",
          join({ before,
                 { tested(true) },
                 tap(vk_tab),
                 type("s"),
                 { next_cycle, focus_to(other_field), tested(true) },
                 type("e") }),
          { "ab", "", "se" } },
        { "the field the Tab went to is a password field: its key is never recorded",
          join({ before,
                 { tested(true) },
                 tap(vk_tab),
                 type("z"),
                 { next_cycle, focus_to(password_field), tested(false) },
                 type("q") }),
          { "ab", "", "" } },
        { "the focus event in the same poll, after the key: the key waits for a test after the event",
          join({ before,
                 { tested(true) },
                 tap(vk_tab),
                 type("s"),
                 { focus_to(other_field), next_cycle, tested(true) },
                 type("e") }),
          { "ab", "", "se" } },
        { "Enter with no focus event: the keys wait for a test after the settle time, and the text goes on",
          join({ before,
                 { tested(true) },
                 tap(vk_return),
                 type("cd"),
                 { next_cycle, tested(true) },
                 type("e"),
                 { next_cycle, later, tested(true) } }),
          { "ab", "ab\n", "ab\n", "ab\ncde" } },
        { "a click in the field: the keys after it wait for the settle time",
          join({ before, { tested(true), click }, type("xy"), { next_cycle, later, tested(true) } }),
          { "ab", "", "xy" } },
        { "held keys of a second Enter are dropped, and the text before them with them",
          join({ before,
                 { tested(true) },
                 type("cd"),
                 tap(vk_return),
                 type("x"),
                 tap(vk_return),
                 type("y"),
                 { next_cycle, later, tested(true) } }),
          { "ab", "", "y" } },
        { "a focus event that comes after the settle time is a move like any other",
          join({ before,
                 { tested(true) },
                 tap(vk_return),
                 type("c"),
                 { next_cycle, later, tested(true) },
                 { focus_to(other_field) },
                 type("d"),
                 { next_cycle, tested(true) } }),
          { "ab", "ab\n", "", "d" } },
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop desktop;
        EXPECT_EQ(texts_after_each_poll(desktop, c.stream), c.texts);
    }
}

class KeyboardBufferEventsTest : public ::testing::Test {
protected:
    Desktop desktop;
    SharedBool active = make_shared_bool();
    KeyboardBuffer buffer { active, desktop.system() };

    void SetUp() override { ASSERT_TRUE(buffer.poll(true)); } // meets the window in front

    void poll_stream(const std::vector<Recorded>& stream, bool record = true)
    {
        desktop.record(stream);
        while (!desktop.key_batches.empty())
            ASSERT_TRUE(buffer.poll(record));
    }
};

TEST_F(KeyboardBufferEventsTest, AnOverflowedRingStartsAfreshWithTheEventsAfterTheLoss)
{
    poll_stream(type("abc"));
    const std::uint64_t generation = buffer.generation();
    desktop.record(type("xy"));
    desktop.key_batches.front().overflowed = true;
    ASSERT_TRUE(buffer.poll(true));
    EXPECT_EQ(buffer.text(), "xy");
    EXPECT_EQ(buffer.generation(), generation + 1);
}

TEST_F(KeyboardBufferEventsTest, AnOverflowedMouseRingStartsANewGeneration)
{
    poll_stream(type("abc"));
    const std::uint64_t generation = buffer.generation();
    desktop.record(type("d"));
    desktop.mouse_batches.front().overflowed = true;
    ASSERT_TRUE(buffer.poll(true));
    EXPECT_EQ(buffer.text(), "d");
    EXPECT_EQ(buffer.generation(), generation + 1);
}

TEST_F(KeyboardBufferEventsTest, AnOverflowedFocusRingDropsTheKeysOfThatPoll)
{
    poll_stream(type("abc"));
    const std::uint64_t generation = buffer.generation();
    desktop.record(type("xy"));
    desktop.focus_batches.front().overflowed = true;
    ASSERT_TRUE(buffer.poll(true));
    EXPECT_EQ(buffer.text(), "");
    EXPECT_EQ(buffer.generation(), generation + 1);
    poll_stream(type("z"));
    EXPECT_EQ(buffer.text(), "z");
}

TEST_F(KeyboardBufferEventsTest, KeysOfAnIntervalAcrossAFocusChangeAreDropped)
{
    poll_stream(type("abc"));
    desktop.foreground = 0x200;
    poll_stream(type("secret"));
    EXPECT_EQ(buffer.text(), "");
    poll_stream(type("ok"));
    EXPECT_EQ(buffer.text(), "ok");
}

TEST_F(KeyboardBufferEventsTest, NothingIsRecordedInATerminalAPasswordFieldOrWhereTypingIsNotTaken)
{
    for (const auto setup : { +[](Desktop& d) { d.terminal = true; }, +[](Desktop& d) { d.password = true; } }) {
        desktop.terminal = desktop.password = false;
        setup(desktop);
        poll_stream(type("abc"));
        EXPECT_EQ(buffer.text(), "");
        EXPECT_FALSE(active->load());
    }
    desktop.terminal = desktop.password = false;
    poll_stream(type("abc"));
    ASSERT_EQ(buffer.text(), "abc");
    poll_stream(type("d"), false);
    EXPECT_EQ(buffer.text(), "");
}

} // namespace
} // namespace vexilo
