// The clipboard selection engine and the keyboard buffer on the real system under Wine. A window on a UI
// thread of its own holds the foreground; the engines poll the real button, pointer and key state on the
// test thread while the test drives the mouse and keyboard through SendInput.
// Both engines in one program because they share one desktop: its clipboard, foreground and input.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "src/base/utf.h"
#include "src/clipboard/synthetic_copy_count.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/clipboard_reading.h"
#include "src/clipboard/win32/clipboard_snapshot.h"
#include "src/text_capture/clipboard_selection_engine.h"
#include "src/text_capture/foreign_window_win32.h"
#include "src/text_capture/dead_keys.h"
#include "src/text_capture/keyboard_buffer.h"
#include "src/win32/window_queries.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

using testing::ForegroundWindow;

void send_mouse(DWORD flags, POINT at = {}) { ASSERT_TRUE(testing::send_mouse(flags, at)); }

void send_key(WORD key, bool up) { ASSERT_TRUE(testing::send_key(key, up)); }

// Lets the input reach the key state the next query reads.
void settle() { std::this_thread::sleep_for(30ms); }

// Sets the user's clipboard text and waits until it has stayed for 300 ms. Under load Wine's sync of
// the clipboard with the X selection was seen to empty the clipboard a moment after a write: the copy
// then saved an empty clipboard and rightly put back only that.
void set_clipboard_text(const std::wstring& text)
{
    ASSERT_TRUE(testing::set_clipboard_text(text));
    const CopiedText expected(from_wide(text));
    const auto end = std::chrono::steady_clock::now() + 5s;
    DWORD sequence = GetClipboardSequenceNumber();
    auto unchanged_since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - unchanged_since < 300ms) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the clipboard never settled";
        std::this_thread::sleep_for(20ms);
        const Result<CopiedText> now = read_clipboard_text();
        if (!now || *now != expected) {
            ASSERT_TRUE(testing::set_clipboard_text(text));
            sequence = GetClipboardSequenceNumber();
            unchanged_since = std::chrono::steady_clock::now();
        } else if (GetClipboardSequenceNumber() != sequence) {
            sequence = GetClipboardSequenceNumber();
            unchanged_since = std::chrono::steady_clock::now();
        }
    }
}

class ClipboardEngineOnWine : public ::testing::Test {
protected:
    SharedBool active = make_shared_bool();
    ClipboardSelectionEngine engine { active };

    void poll() { ASSERT_TRUE(engine.poll().has_value()); }
    void drag(
        POINT from, POINT to, const std::function<void()>& before_release = [] {})
    {
        send_mouse(MOUSEEVENTF_MOVE, from);
        settle();
        poll();
        send_mouse(MOUSEEVENTF_LEFTDOWN);
        settle();
        poll();
        send_mouse(MOUSEEVENTF_MOVE, to);
        settle();
        poll();
        before_release();
        send_mouse(MOUSEEVENTF_LEFTUP);
        settle();
        poll();
    }
    // The user's clipboard holds their text again, at once or after the polls that follow, as the
    // worker's do: a restore that found the clipboard busy is owed and tried again at each poll. False
    // after 5 s.
    bool user_clipboard_is_back(const CopiedText& text)
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            const Result<CopiedText> clipboard = read_clipboard_text();
            if (clipboard && *clipboard == text)
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(80ms);
            poll();
        }
    }
    Result<std::optional<CapturedText>> take_after_the_delay()
    {
        std::this_thread::sleep_for(clipboard_read_delay + 20ms);
        return engine.take_capture();
    }
};

TEST_F(ClipboardEngineOnWine, DragOverAnEditReadsItsSelectionAndKeepsTheClipboard)
{
    set_clipboard_text(L"the user's own clipboard");
    const ForegroundWindow edit(L"EDIT", 0, L"alpha beta gamma");
    ASSERT_NE(edit.hwnd(), nullptr) << edit.creation_error();

    drag(edit.char_point(0), edit.char_point(10));
    EXPECT_EQ(engine.status_text(), "clipboard pending");
    EXPECT_TRUE(active->load());
    // The exact extent of a mouse selection is the control's business; the copy reads what is selected.
    SendMessageW(edit.hwnd(), EM_SETSEL, 6, 10);

    const Result<std::optional<CapturedText>> taken = take_after_the_delay();
    ASSERT_TRUE(taken.has_value()) << taken.error().to_string();
    ASSERT_TRUE(taken->has_value());
    EXPECT_EQ(**taken, (CapturedText { "Clipboard selection", "beta", "clipboard selection fallback" }));
    EXPECT_EQ(engine.status_text(), "clipboard cached");

    EXPECT_TRUE(user_clipboard_is_back(CopiedText { "the user's own clipboard" }));
}

// Alt through the X server, as the user's own key (the Alt of an Alt-drag block selection); let go
// when the test ends, whatever happens.
class HeldAlt {
public:
    explicit HeldAlt(HWND window)
    {
        m_down =
            testing::xdotool_to_window(window, "keydown alt") && testing::pump_until([] { return key_down(VK_MENU); });
    }
    HeldAlt(const HeldAlt&) = delete;
    HeldAlt& operator=(const HeldAlt&) = delete;
    ~HeldAlt() { release(); }

    bool down() const { return m_down; }
    bool release()
    {
        if (!std::exchange(m_down, false))
            return true;
        return testing::xdotool_anywhere("keyup alt") && testing::pump_until([] { return !key_down(VK_MENU); });
    }

private:
    bool m_down = false;
};

TEST_F(ClipboardEngineOnWine, HeldAltPostponesTheCopyUntilItsRelease)
{
    set_clipboard_text(L"the user's own clipboard");
    const ForegroundWindow edit(L"EDIT", 0, L"alpha beta gamma");
    ASSERT_NE(edit.hwnd(), nullptr) << edit.creation_error();
    HeldAlt alt(edit.hwnd());
    ASSERT_TRUE(alt.down());

    drag(edit.char_point(0), edit.char_point(10));
    ASSERT_EQ(engine.status_text(), "clipboard pending");
    SendMessageW(edit.hwnd(), EM_SETSEL, 6, 10);
    const std::uint64_t copies = load_synthetic_copy_count();
    std::this_thread::sleep_for(clipboard_read_delay);
    // Worker cycles while Alt is down: Ctrl+Alt+C would type into the user's document.
    for (int cycle = 0; cycle < 4; ++cycle) {
        const Result<std::optional<CapturedText>> taken = engine.take_capture();
        ASSERT_TRUE(taken.has_value()) << taken.error().to_string();
        EXPECT_FALSE(taken->has_value());
        poll();
        std::this_thread::sleep_for(80ms);
    }
    EXPECT_EQ(load_synthetic_copy_count(), copies);
    EXPECT_EQ(engine.status_text(), "clipboard pending");

    ASSERT_TRUE(alt.release());
    const Result<std::optional<CapturedText>> taken = engine.take_capture();
    ASSERT_TRUE(taken.has_value()) << taken.error().to_string();
    EXPECT_EQ(load_synthetic_copy_count(), copies + 1);
    ASSERT_TRUE(taken->has_value());
    EXPECT_EQ((*taken)->text, "beta");
    wchar_t text[64] = {};
    SendMessageW(edit.hwnd(), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"alpha beta gamma");
    EXPECT_TRUE(user_clipboard_is_back(CopiedText { "the user's own clipboard" }));
}

TEST_F(ClipboardEngineOnWine, NoCopyWhenAnotherWindowCameToTheFront)
{
    const ForegroundWindow edit(L"EDIT", 0, L"alpha beta gamma");
    drag(edit.char_point(0), edit.char_point(10));
    ASSERT_EQ(engine.status_text(), "clipboard pending");

    // Not a second EDIT: see ForegroundWindow on two of them at once.
    const ForegroundWindow other(L"VexiloAnotherDocument", 0, L"other");
    ASSERT_EQ(GetForegroundWindow(), other.hwnd());
    const std::uint64_t copies = load_synthetic_copy_count();
    const Result<std::optional<CapturedText>> taken = take_after_the_delay();
    ASSERT_TRUE(taken.has_value());
    EXPECT_FALSE(taken->has_value());
    EXPECT_EQ(load_synthetic_copy_count(), copies);
}

TEST_F(ClipboardEngineOnWine, NoCopyIntoATerminalWindow)
{
    const ForegroundWindow terminal(L"mintty", 0, L"bash");
    ASSERT_EQ(window_class_name(reinterpret_cast<WindowHandle>(terminal.hwnd())), "mintty");
    const POINT middle = terminal.client_point();
    const std::uint64_t copies = load_synthetic_copy_count();
    drag(middle, POINT { middle.x + 40, middle.y }, [this] {
        // A selection gesture by every other measure.
        EXPECT_EQ(engine.status_text(), "mouse drag ready");
    });
    EXPECT_FALSE(engine.is_active());
    const Result<std::optional<CapturedText>> taken = take_after_the_delay();
    ASSERT_TRUE(taken.has_value());
    EXPECT_FALSE(taken->has_value());
    EXPECT_EQ(load_synthetic_copy_count(), copies);
}

class KeyboardBufferOnWine : public ::testing::Test {
protected:
    // The pressed-since bits are shared by the whole process: forget those of earlier tests (the Ctrl+C
    // of the clipboard tests among them), as the worker's buffer does by polling all along.
    KeyboardBufferOnWine()
    {
        for (int key = 0; key < 256; ++key)
            GetAsyncKeyState(key);
    }

    SharedBool active = make_shared_bool();
    KeyboardBuffer buffer { active };

    void poll()
    {
        const Status polled = buffer.poll(true);
        ASSERT_TRUE(polled.has_value()) << polled.error().to_string();
    }
    // Each key held over one poll and released before the next.
    void type(std::initializer_list<WORD> keys)
    {
        for (const WORD key : keys) {
            send_key(key, false);
            settle();
            poll();
            send_key(key, true);
            settle();
            poll();
        }
    }
};

TEST_F(KeyboardBufferOnWine, TypingIntoAnEditFillsTheBuffer)
{
    const ForegroundWindow edit(L"EDIT", 0, L"");
    poll();
    type({ 'H', 'E', 'L', 'L', 'O', VK_SPACE, 'X', VK_BACK });
    EXPECT_EQ(buffer.text(), "hello ");
    EXPECT_TRUE(buffer.is_active());
    ASSERT_TRUE(buffer.take_capture().has_value());
    EXPECT_EQ(buffer.take_capture()->text, "hello");
    EXPECT_TRUE(active->load());

    // Shift shapes the letter.
    send_key(VK_SHIFT, false);
    settle();
    poll();
    type({ 'W' });
    send_key(VK_SHIFT, true);
    settle();
    poll();
    EXPECT_EQ(buffer.text(), "hello W");
}

TEST_F(KeyboardBufferOnWine, KeyTappedBetweenTwoPollsIsRecorded)
{
    const ForegroundWindow edit(L"EDIT", 0, L"");
    poll();
    send_key('Q', false);
    send_key('Q', true);
    settle();
    poll();
    EXPECT_EQ(buffer.text(), "q");
}

TEST_F(KeyboardBufferOnWine, PasswordEditRecordsNothing)
{
    {
        const ForegroundWindow password(L"EDIT", ES_PASSWORD, L"");
        EXPECT_TRUE(foreground_focus_is_password_edit());
        poll();
        type({ 'S', 'E', 'C', 'R', 'E', 'T' });
        EXPECT_EQ(buffer.text(), "");
        EXPECT_FALSE(buffer.take_capture().has_value());
        EXPECT_FALSE(active->load());
    }
    // The password edit is gone first: see ForegroundWindow on two EDITs at once.
    const ForegroundWindow plain(L"EDIT", 0, L"");
    EXPECT_FALSE(foreground_focus_is_password_edit());
}

TEST(DeadKeyComposition, TheSystemsNormalisationGivesTheAccentedLetterOrNothing)
{
    EXPECT_EQ(compose_with_mark("e", U'\u0301'), std::optional<std::string>("\u00E9"));
    EXPECT_EQ(compose_with_mark("A", U'\u030A'), std::optional<std::string>("\u00C5"));
    EXPECT_EQ(compose_with_mark("n", U'\u0303'), std::optional<std::string>("\u00F1"));
    EXPECT_EQ(compose_with_mark("x", U'\u0301'), std::nullopt);
    EXPECT_EQ(text_after_accent("\u00B4", "e", compose_with_mark), "\u00E9");
    EXPECT_EQ(text_after_accent("^", "o", compose_with_mark), "\u00F4");
    EXPECT_EQ(text_after_accent("\u00A8", "u", compose_with_mark), "\u00FC");
    EXPECT_EQ(text_after_accent("`", "x", compose_with_mark), "`x");
}

} // namespace
} // namespace vexilo
