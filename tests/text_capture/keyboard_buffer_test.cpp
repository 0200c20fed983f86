// The keyboard buffer against a scripted keyboard: keys held down, taps that happened between two polls
// (seen only through the pressed-since bit, which a query consumes as GetAsyncKeyState does) and a US
// layout of letters, digits and space.

#include "src/text_capture/keyboard_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t vk_back = 8, vk_tab = 9, vk_return = 13, vk_shift = 16, vk_control = 17, vk_menu = 18,
                        vk_escape = 27, vk_space = 32, vk_insert = 45, vk_delete = 46, vk_f5 = 116, vk_lshift = 160;

struct FakeKeyboard {
    std::optional<WindowHandle> foreground = 0x100;
    bool mouse_down = false;
    std::array<bool, 256> down {};
    std::array<bool, 256> pressed_since {};
    std::uint64_t copies = 7;
    bool password_focus = false;
    std::optional<WindowHandle> focus = 0x101; // the window with the keyboard focus
    std::vector<FocusEvent> focus_moves;       // told by the focus hook since the last poll
    std::set<std::uint16_t> failing_keys;      // typed_text_for_key fails once for these
    int text_queries = 0;

    void tap(std::uint16_t key) { pressed_since[key] = true; }
    void hold(std::uint16_t key) { down[key] = pressed_since[key] = true; }
    void lift(std::uint16_t key) { down[key] = false; }

    KeyboardBufferSystem system()
    {
        KeyboardBufferSystem s;
        s.foreground_window = [this] { return foreground; };
        s.left_button_down = [this] { return mouse_down; };
        s.key_state_bits = [this](std::uint16_t key) {
            const KeyBits bits { down[key], pressed_since[key] };
            pressed_since[key] = false;
            return bits;
        };
        // GetAsyncKeyState: every query consumes the pressed-since bit.
        s.key_down = [this](std::uint16_t key) {
            pressed_since[key] = false;
            return down[key];
        };
        s.typed_text_for_key = [this](std::uint16_t key) -> Result<std::optional<std::string>> {
            ++text_queries;
            if (failing_keys.erase(key) > 0)
                return make_error("failed to read keyboard state");
            const bool shift = down[vk_shift] || down[vk_lshift];
            if (key >= 'A' && key <= 'Z')
                return std::string(1, static_cast<char>(shift ? key : key - 'A' + 'a'));
            if (key >= '0' && key <= '9')
                return std::string(1, static_cast<char>(key));
            if (key == vk_space)
                return std::string(" ");
            if (key == vk_tab)
                return std::string("\t");
            return std::nullopt;
        };
        s.synthetic_copy_count = [this] { return copies; };
        s.focus_is_password = [this] { return password_focus; };
        s.focused_window = [this] { return focus; };
        s.focus_events = [this] {
            FocusEventBatch batch;
            batch.events = std::exchange(focus_moves, {});
            return std::optional<FocusEventBatch>(std::move(batch));
        };
        return s;
    }
};

class KeyboardBufferTest : public ::testing::Test {
protected:
    FakeKeyboard keyboard;
    SharedBool active = make_shared_bool();
    KeyboardBuffer buffer { active, keyboard.system() };

    void poll(bool record = true)
    {
        const Status polled = buffer.poll(record);
        ASSERT_TRUE(polled.has_value()) << polled.error().to_string();
    }
    // Each key tapped between two polls of its own.
    void type(std::initializer_list<std::uint16_t> keys)
    {
        for (const std::uint16_t key : keys) {
            keyboard.tap(key);
            poll();
        }
    }
};

TEST_F(KeyboardBufferTest, TypingAndBackspace)
{
    type({ 'H', 'E', 'L', 'L', 'O' });
    EXPECT_EQ(buffer.text(), "hello");
    type({ vk_back, vk_back });
    EXPECT_EQ(buffer.text(), "hel");
    EXPECT_TRUE(active->load());
    const std::optional<CapturedText> captured = buffer.take_capture();
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(*captured, (CapturedText { "Keyboard buffer", "hel", "keyboard buffer fallback" }));
    EXPECT_EQ(buffer.text(), "hel");
}

TEST_F(KeyboardBufferTest, BackspaceOnAnEmptyBufferStillMeansTyping)
{
    type({ vk_back });
    EXPECT_EQ(buffer.text(), "");
    EXPECT_TRUE(buffer.is_active());
    EXPECT_FALSE(active->load());
    EXPECT_FALSE(buffer.take_capture().has_value());
}

TEST_F(KeyboardBufferTest, ShiftShapesTheLetterAndIsNotTypedItself)
{
    keyboard.hold(vk_shift);
    keyboard.hold(vk_lshift);
    poll();
    keyboard.tap('A');
    poll();
    EXPECT_EQ(buffer.text(), "A");
}

TEST_F(KeyboardBufferTest, ShortcutsAddNothing)
{
    for (const std::uint16_t modifier : { vk_control, vk_menu }) {
        keyboard.hold(modifier);
        poll();
        type({ 'C', 'V', vk_tab });
        keyboard.lift(modifier);
        poll();
    }
    EXPECT_EQ(buffer.text(), "");
    EXPECT_FALSE(buffer.is_active());
}

TEST_F(KeyboardBufferTest, EnterAddsALineFeedEvenWithCtrl)
{
    type({ 'A', vk_return });
    EXPECT_EQ(buffer.text(), "a\n");
    EXPECT_EQ(buffer.take_capture()->text, "a");
}

TEST_F(KeyboardBufferTest, NavigationAndEditingKeysEmptyTheBuffer)
{
    for (const std::uint16_t key :
         { vk_tab, vk_escape, vk_insert, vk_delete, std::uint16_t { 33 }, std::uint16_t { 34 }, std::uint16_t { 35 },
           std::uint16_t { 36 }, std::uint16_t { 37 }, std::uint16_t { 38 }, std::uint16_t { 39 },
           std::uint16_t { 40 } }) {
        SCOPED_TRACE(key);
        type({ 'A', 'B' });
        ASSERT_EQ(buffer.text(), "ab");
        type({ key });
        EXPECT_EQ(buffer.text(), "");
        EXPECT_FALSE(buffer.is_active());
        EXPECT_FALSE(active->load());
    }
}

TEST_F(KeyboardBufferTest, IgnoredKeys)
{
    for (const std::uint16_t key : { 16, 17, 18, 19, 20, 91, 92, 93, 112, 135, 144, 145, 160, 165, 173, 183, 246, 254 })
        EXPECT_TRUE(is_ignored_key(key)) << key;
    for (const std::uint16_t key : { 8, 9, 13, 21, 32, 65, 90, 94, 111, 136, 146, 159, 166, 172, 184, 186, 245 })
        EXPECT_FALSE(is_ignored_key(key)) << key;

    type({ vk_f5, std::uint16_t { 175 } });
    EXPECT_EQ(keyboard.text_queries, 0);
    EXPECT_FALSE(buffer.is_active());
}

TEST_F(KeyboardBufferTest, KeepsTheLast500CharactersWithoutSplittingOne)
{
    poll(); // the first poll meets the window and starts the generation
    buffer.append("x");
    for (int i = 0; i < 499; ++i)
        buffer.append("\xC3\xA9");     // é, two bytes
    buffer.append("\xF0\x9F\x98\x80"); // one emoji: 501 characters now
    const std::string& text = buffer.text();
    EXPECT_EQ(text.size(), 499u * 2 + 4);
    EXPECT_EQ(text.substr(0, 2), "\xC3\xA9");
    EXPECT_EQ(text.substr(text.size() - 4), "\xF0\x9F\x98\x80");

    // Backspace removes the whole emoji.
    type({ vk_back });
    EXPECT_EQ(buffer.text().size(), 499u * 2);
}

TEST_F(KeyboardBufferTest, TypingThe501stKeyDropsTheFirst)
{
    poll();
    buffer.append("q");
    for (int i = 0; i < 499; ++i)
        buffer.append("a");
    type({ 'Z' });
    EXPECT_EQ(buffer.text().size(), 500u);
    EXPECT_EQ(buffer.text().front(), 'a');
    EXPECT_EQ(buffer.text().back(), 'z');
}

TEST_F(KeyboardBufferTest, MouseClickStartsANewGeneration)
{
    poll();
    const std::uint64_t generation = buffer.generation();
    type({ 'A' });
    keyboard.mouse_down = true;
    poll();
    EXPECT_EQ(buffer.generation(), generation + 1);
    EXPECT_EQ(buffer.text(), "");
    // Holding the button is no new press.
    poll();
    keyboard.mouse_down = false;
    poll();
    EXPECT_EQ(buffer.generation(), generation + 1);
}

TEST_F(KeyboardBufferTest, ForegroundChangeStartsANewGenerationAndForgetsHeldKeys)
{
    poll();
    EXPECT_EQ(buffer.generation(), 1u); // the first window seen
    keyboard.hold('A');
    poll();
    EXPECT_EQ(buffer.text(), "a");
    keyboard.foreground = 0x200;
    poll();
    EXPECT_EQ(buffer.generation(), 2u);
    // The key still held went down in the window before: it does not count in the new one.
    EXPECT_EQ(buffer.text(), "");
    keyboard.foreground.reset();
    poll();
    EXPECT_EQ(buffer.generation(), 3u);
    poll();
    EXPECT_EQ(buffer.generation(), 3u);
}

TEST_F(KeyboardBufferTest, PollAfterASyntheticCopyRecordsNothing)
{
    type({ 'A' });
    keyboard.hold(vk_control);
    keyboard.hold('C');
    keyboard.copies += 1;
    poll();
    EXPECT_EQ(buffer.text(), "a");
    EXPECT_EQ(keyboard.text_queries, 1);

    // Keys still held are not new; a new press is.
    keyboard.lift(vk_control);
    poll();
    keyboard.tap('B');
    poll();
    EXPECT_EQ(buffer.text(), "ab");
}

TEST_F(KeyboardBufferTest, HeldKeyCountsOnceAndATapBetweenPollsCountsOnce)
{
    keyboard.hold('A');
    poll();
    poll();
    poll();
    keyboard.lift('A');
    poll();
    keyboard.tap('B');
    poll();
    poll();
    EXPECT_EQ(buffer.text(), "ab");
}

TEST_F(KeyboardBufferTest, KeysOfOnePollGoInKeyCodeOrder)
{
    keyboard.tap('B');
    keyboard.tap('A');
    keyboard.tap(vk_space);
    poll();
    EXPECT_EQ(buffer.text(), " ab");
}

TEST_F(KeyboardBufferTest, OnlySpacesGiveNoCaptureAndNoFlag)
{
    type({ vk_space, vk_space });
    EXPECT_TRUE(buffer.is_active());
    EXPECT_FALSE(active->load());
    EXPECT_FALSE(buffer.take_capture().has_value());
}

TEST_F(KeyboardBufferTest, NotRecordingClearsEachPoll)
{
    type({ 'A' });
    keyboard.tap('B');
    poll(false);
    EXPECT_EQ(buffer.text(), "");
    EXPECT_FALSE(buffer.is_active());
    EXPECT_EQ(keyboard.text_queries, 1);
}

TEST_F(KeyboardBufferTest, PasswordFocusRecordsNothing)
{
    type({ 'A' });
    keyboard.password_focus = true;
    type({ 'S', 'E', 'C', 'R', 'E', 'T' });
    EXPECT_EQ(buffer.text(), "");
    EXPECT_FALSE(buffer.take_capture().has_value());
    EXPECT_EQ(keyboard.text_queries, 1);
    keyboard.password_focus = false;
    type({ 'O', 'K' });
    EXPECT_EQ(buffer.text(), "ok");
}

TEST_F(KeyboardBufferTest, KeysOfAPollAcrossAMoveOfTheFocusAreDropped)
{
    type({ 'A', 'B' });
    ASSERT_EQ(buffer.text(), "ab");
    const std::uint64_t generation = buffer.generation();
    // A password typed in one field, then the focus in another by the next poll: nothing is known of
    // which keys went where.
    keyboard.tap('C');
    keyboard.focus = 0x102;
    poll();
    EXPECT_EQ(buffer.text(), "");
    EXPECT_EQ(buffer.generation(), generation + 1);
    type({ 'D' });
    EXPECT_EQ(buffer.text(), "d");
    // A focus that cannot be read records nothing.
    keyboard.focus.reset();
    type({ 'E' });
    EXPECT_EQ(buffer.text(), "");
}

// Polled keys have no time: in a poll that saw the focus move, or the window in front change (Enter
// closing a dialog whose password was still being typed), any of them may have gone before it.
TEST_F(KeyboardBufferTest, KeysOfAPollThatSawTheFocusMoveOrTheForegroundChangeAreDropped)
{
    struct Case {
        const char* name;
        void (*change)(FakeKeyboard&);
    };
    const Case cases[] = {
        { "the focus goes to another window of the application", [](FakeKeyboard& k) { k.focus = 0x102; } },
        { "the focus hook tells a move inside the window",
          [](FakeKeyboard& k) {
              k.focus_moves.push_back(FocusEvent { EngineInstant(1h), 0x101, -4, 7 });
          } },
        { "another window comes to the front", [](FakeKeyboard& k) { k.foreground = 0x200; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard = FakeKeyboard {};
        KeyboardBuffer fresh(active, keyboard.system());
        ASSERT_TRUE(fresh.poll(true));
        for (const std::uint16_t key : { 'A', 'B' }) {
            keyboard.tap(key);
            ASSERT_TRUE(fresh.poll(true));
        }
        ASSERT_EQ(fresh.text(), "ab");
        keyboard.tap('C');
        keyboard.tap('D');
        c.change(keyboard);
        ASSERT_TRUE(fresh.poll(true));
        EXPECT_EQ(fresh.text(), "");
        keyboard.tap('E');
        ASSERT_TRUE(fresh.poll(true));
        EXPECT_EQ(fresh.text(), "e");
    }
}

TEST_F(KeyboardBufferTest, TypedTextErrorEndsThePollAndLaterKeysWaitForTheNext)
{
    keyboard.failing_keys = { 'A' };
    keyboard.hold('A');
    keyboard.tap('B');
    const Status polled = buffer.poll(true);
    ASSERT_FALSE(polled.has_value());
    EXPECT_EQ(polled.error().to_string(), "failed to read keyboard state");
    EXPECT_EQ(buffer.text(), "");
    // A is still new (its state was not stored) and B was not looked at yet.
    poll();
    EXPECT_EQ(buffer.text(), "ab");
}

TEST_F(KeyboardBufferTest, ClearAndAppendKeepTheFlag)
{
    buffer.append("  word ");
    EXPECT_TRUE(active->load());
    EXPECT_TRUE(buffer.is_active());
    buffer.clear();
    EXPECT_FALSE(active->load());
    EXPECT_FALSE(buffer.is_active());
}

} // namespace
} // namespace vexilo
