// The clipboard selection engine with the real input hooks under Wine, as the worker runs it: a word of
// an edit (on a UI thread of its own) double-clicked at a person's speed, read by the real copy, and
// then what the user does next, or does while a busy edit is still answering the copy. Keys come
// through the X server, so the hook sees them as the user's.

#include "src/text_capture/clipboard_selection_engine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/win32/owners.h"
#include "src/clipboard/synthetic_copy_count.h"
#include "src/clipboard/win32/clipboard_reading.h"
#include "src/clipboard/win32/clipboard_snapshot.h"
#include "src/hotkey/input_counters.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "src/win32/window_queries.h"
#include "tests/support/ctrl_c_remapper_win32.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* edit_text = L"alpha beta gamma";

std::wstring window_text(HWND window)
{
    wchar_t text[128] = {};
    SendMessageW(window, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text));
    return text;
}

class ClipboardEngineWithHooks : public ::testing::Test {
protected:
    // The hooks are global to the desktop and live as long as this process.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(start_input_hooks());
        ASSERT_TRUE(testing::pump_until(
            [] { return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse); }));
    }

    void SetUp() override
    {
        ASSERT_TRUE(testing::set_clipboard_text(L"the user's own clipboard"));
        edit.emplace(L"EDIT", edit_style(), edit_text);
        ASSERT_EQ(GetForegroundWindow(), edit->hwnd());
        engine.emplace(active, engine_system());
        // The readers' first take after the hooks' installation only says that they start afresh.
        cycle();
    }
    void TearDown() override
    {
        engine.reset();
        edit.reset();
    }

    virtual DWORD edit_style() const { return 0; }
    virtual ClipboardEngineSystem engine_system() { return win32_clipboard_engine_system(); }

    // One worker cycle: the poll, then the capture policy's take.
    void cycle()
    {
        ASSERT_TRUE(engine->poll().has_value());
        Result<std::optional<CapturedText>> taken = engine->take_capture();
        ASSERT_TRUE(taken.has_value()) << taken.error().to_string();
        captured = *taken;
    }
    // Worker cycles 80 ms apart until the condition holds; false after 5 s.
    bool cycle_until(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(80ms);
            cycle();
            if (::testing::Test::HasFatalFailure())
                return false;
        }
        return true;
    }
    // Double-clicks "beta" and runs the cycles until the engine holds it.
    void read_the_word()
    {
        ASSERT_TRUE(testing::double_click_edit_char(edit->hwnd(), 7));
        // What a double click selects is the control's business; the copy reads what is selected.
        edit->select(6, 10);
        ASSERT_TRUE(cycle_until([this] { return engine->status_text() == "clipboard cached"; }))
            << engine->status_text();
        ASSERT_TRUE(captured.has_value());
        EXPECT_EQ(captured->text, "beta");
    }
    // Keys through the X server to the edit's window, in one xdotool run so that its timing holds.
    bool xdotool(const std::string& keys) const { return testing::xdotool_to_window(edit->hwnd(), keys); }

    testing::ForegroundLock lock;
    SharedBool active = make_shared_bool();
    std::optional<testing::ForegroundWindow> edit;
    std::optional<ClipboardSelectionEngine> engine;
    std::optional<CapturedText> captured;
};

TEST_F(ClipboardEngineWithHooks, ALetterTypedOverTheWordEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(read_the_word());
    ASSERT_TRUE(xdotool("keydown x sleep 0.06 keyup x"));
    ASSERT_TRUE(testing::pump_until([this] { return window_text(edit->hwnd()) != edit_text; }))
        << "the letter never reached the edit";
    EXPECT_TRUE(cycle_until([this] { return !engine->is_active(); })) << engine->status_text();
    EXPECT_FALSE(captured.has_value());
    EXPECT_FALSE(active->load());
}

TEST_F(ClipboardEngineWithHooks, AnotherWindowInFrontEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(read_the_word());
    // Not a second EDIT: see ForegroundWindow on two of them at once.
    const testing::ForegroundWindow other(L"VexiloAnotherDocument", 0, L"another document");
    ASSERT_EQ(GetForegroundWindow(), other.hwnd());
    EXPECT_TRUE(cycle_until([this] { return !engine->is_active(); })) << engine->status_text();
    EXPECT_FALSE(captured.has_value());
}

TEST_F(ClipboardEngineWithHooks, TheUsersOwnCopyOfTheWordKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(read_the_word());
    ASSERT_TRUE(xdotool("keydown ctrl sleep 0.06 keydown c sleep 0.06 keyup c sleep 0.06 keyup ctrl"));
    // The edit copied the word: the keys were made, and the hook has them for the next poll.
    ASSERT_TRUE(testing::pump_until([] {
        const Result<CopiedText> text = read_clipboard_text();
        return text && *text && **text != "the user's own clipboard";
    }));
    ASSERT_TRUE(testing::pump_until([] { return !key_down(VK_CONTROL); }));
    cycle();
    EXPECT_EQ(engine->status_text(), "clipboard cached");
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(captured->text, "beta");
}

// A key whose release never came stays down in the system's key state (the Korean Hanja key sends none;
// a remote-desktop window that lost the focus swallows one): pressed before the gesture, it holds no copy
// back. Another program injects it, unmarked, as a key of the user's; it is released whatever the test does.
// Wine sets its key state from the X server's keymap, where the injected key is up, when the X focus comes
// to one of its windows: the key goes down once the edit has the X focus.
class StuckKeyWithHooks : public ClipboardEngineWithHooks {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(testing::send_key(VK_F13, true));
        EXPECT_TRUE(testing::pump_until([] { return !key_down(VK_F13); })) << "F13 is still down";
        ClipboardEngineWithHooks::TearDown();
    }
};

TEST_F(StuckKeyWithHooks, AKeyDownSinceBeforeTheGestureHoldsNoCopyBack)
{
    ASSERT_TRUE(xdotool("sleep 0.05"));
    testing::pump_messages(200ms);
    ASSERT_TRUE(testing::send_key(VK_F13, false));
    ASSERT_TRUE(testing::pump_until([] { return key_down(VK_F13); })) << "F13 never went down";
    const std::uint64_t keystrokes = load_synthetic_copy_count();
    ASSERT_NO_FATAL_FAILURE(read_the_word());
    EXPECT_EQ(load_synthetic_copy_count(), keystrokes + 1);
    EXPECT_TRUE(key_down(VK_F13));
}

// UI Automation takes its time to tell whether the focus is a terminal (up to 300 ms on a real desktop),
// and the user meanwhile presses Ctrl to copy the word themselves. Their Ctrl is released whatever the
// test does, so that it meets no later test.
class SlowFocusQuestionWithHooks : public ClipboardEngineWithHooks {
protected:
    ClipboardEngineSystem engine_system() override
    {
        ClipboardEngineSystem system = ClipboardEngineWithHooks::engine_system();
        system.focus_is_terminal = [this]() -> std::optional<bool> {
            ++questions;
            if (during_the_question)
                std::exchange(during_the_question, nullptr)();
            return false;
        };
        return system;
    }
    void TearDown() override
    {
        EXPECT_TRUE(xdotool("keyup ctrl"));
        EXPECT_TRUE(testing::pump_until([] { return !key_down(VK_CONTROL); })) << "Ctrl is still down";
        ClipboardEngineWithHooks::TearDown();
    }

    std::function<void()> during_the_question;
    int questions = 0;
};

// The keystroke's Ctrl up would release the user's Ctrl, and their C would type over the word: no
// keystroke is sent, and their own Ctrl+C copies the word.
TEST_F(SlowFocusQuestionWithHooks, CtrlPressedWhileTheFocusIsAskedAboutMeetsNoKeystroke)
{
    during_the_question = [this] {
        ASSERT_TRUE(xdotool("keydown ctrl"));
        ASSERT_TRUE(testing::pump_until([] { return key_down(VK_CONTROL); })) << "the Ctrl never came";
    };
    const std::uint64_t keystrokes = load_synthetic_copy_count();
    ASSERT_TRUE(testing::double_click_edit_char(edit->hwnd(), 7));
    edit->select(6, 10);
    ASSERT_TRUE(cycle_until([this] { return questions == 1; })) << engine->status_text();
    EXPECT_EQ(load_synthetic_copy_count(), keystrokes) << "the keystroke met the user's Ctrl";
    EXPECT_FALSE(captured.has_value());
    EXPECT_FALSE(engine->is_active()) << engine->status_text();
    EXPECT_FALSE(engine->restore_in_play());

    ASSERT_TRUE(xdotool("keydown c sleep 0.06 keyup c sleep 0.06 keyup ctrl"));
    const auto copied_the_word = [] {
        const Result<CopiedText> text = read_clipboard_text();
        return text && *text == CopiedText("beta");
    };
    ASSERT_TRUE(testing::pump_until([&] { return window_text(edit->hwnd()) != edit_text || copied_the_word(); }))
        << "the user's Ctrl+C had no effect";
    ASSERT_TRUE(testing::pump_until([] { return !key_down(VK_CONTROL); }));
    EXPECT_EQ(window_text(edit->hwnd()), edit_text) << "the C was typed over the word";
    EXPECT_TRUE(copied_the_word()) << "the user's Ctrl+C did not copy the word";
}

// A window that comes to the front while the focus is asked about (the user clicked a console, where
// Ctrl+C interrupts its program) would get the keystroke: none is sent, and the clipboard stays the user's.
TEST_F(SlowFocusQuestionWithHooks, AnotherWindowInFrontAfterTheGestureGetsNoKeystroke)
{
    std::optional<testing::ForegroundWindow> other;
    during_the_question = [&other] {
        // Not a second EDIT: see ForegroundWindow on two of them at once.
        other.emplace(L"VexiloAnotherDocument", 0, L"another document");
        ASSERT_EQ(GetForegroundWindow(), other->hwnd());
    };
    const std::uint64_t keystrokes = load_synthetic_copy_count();
    ASSERT_TRUE(testing::double_click_edit_char(edit->hwnd(), 7));
    edit->select(6, 10);
    ASSERT_TRUE(cycle_until([this] { return questions == 1; })) << engine->status_text();
    EXPECT_EQ(load_synthetic_copy_count(), keystrokes) << "the keystroke went to the window in front";
    EXPECT_FALSE(captured.has_value());
    EXPECT_FALSE(engine->restore_in_play());
    const Result<CopiedText> text = read_clipboard_text();
    ASSERT_TRUE(text.has_value()) << text.error().to_string();
    EXPECT_EQ(*text, CopiedText("the user's own clipboard"));
}

// A busy edit: its copy holds until the test lets it answer, well inside the copy's wait. Its context
// menu stays shut, so that a right click reaches only the hook and the clicks after it reach the edit. It
// can be given a button that copies a text of its own, as a toolbar's Copy button does.
struct SlowCopy {
    WNDPROC edit_proc = nullptr;
    HANDLE begun = nullptr;  // set by the edit when the copy reaches it
    HANDLE answer = nullptr; // set by the test: copy now
};
SlowCopy slow_copy;

constexpr UINT make_copy_button_message = WM_APP + 7;
constexpr int copy_button_id = 17;
constexpr const wchar_t* copy_button_text = L"copied by the button";

// While busy, the input the user gives still reaches the system: on Windows the hooks see it whatever
// the application does, under Wine its window's X events are read only when its thread waits for
// messages. None is handled before the copy is over.
void wait_busy(HANDLE until)
{
    while (MsgWaitForMultipleObjectsEx(1, &until, 10000, QS_ALLINPUT, 0) == WAIT_OBJECT_0 + 1)
        GetQueueStatus(QS_ALLINPUT); // seen: the wait is for newer input
}

LRESULT CALLBACK slow_copy_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CONTEXTMENU)
        return 0;
    if (message == make_copy_button_message) {
        RECT client {};
        GetClientRect(window, &client);
        const HWND button = CreateWindowExW(0, L"BUTTON", L"Copy", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                            client.right - 110, client.bottom - 50, 100, 40, window,
                                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(copy_button_id)),
                                            GetModuleHandleW(nullptr), nullptr);
        return reinterpret_cast<LRESULT>(button);
    }
    if (message == WM_COMMAND && LOWORD(wparam) == copy_button_id && HIWORD(wparam) == BN_CLICKED) {
        // As an application copies: for its own window, which then owns the clipboard.
        if (OpenClipboard(window)) {
            EmptyClipboard();
            const std::wstring_view text(copy_button_text);
            if (auto block = alloc_global_copy(std::as_bytes(std::span(text.data(), text.size() + 1)));
                block && SetClipboardData(CF_UNICODETEXT, block->get()) != nullptr)
                block->release();
            CloseClipboard();
        }
        return 0;
    }
    if (message != WM_COPY)
        return CallWindowProcW(slow_copy.edit_proc, window, message, wparam, lparam);
    SetEvent(slow_copy.begun);
    wait_busy(slow_copy.answer);
    return CallWindowProcW(slow_copy.edit_proc, window, message, wparam, lparam);
}

// The clipboard's memory blocks by format, without the markers a restore adds to keep them out of the
// clipboard history.
std::map<std::uint32_t, std::vector<std::byte>> clipboard_blocks()
{
    std::map<std::uint32_t, std::vector<std::byte>> blocks;
    const Result<ClipboardSnapshot> snapshot = snapshot_clipboard();
    if (!snapshot) {
        ADD_FAILURE() << snapshot.error().to_string();
        return blocks;
    }
    const auto markers = history_marker_formats();
    for (const SavedFormat& saved : snapshot->formats()) {
        const auto* bytes = std::get_if<SharedBytes>(&saved.contents);
        if (bytes != nullptr && std::find(markers.begin(), markers.end(), saved.format) == markers.end())
            blocks[saved.format] = **bytes;
    }
    return blocks;
}

// A click at a person's speed: the pointer moved there, then a press of 60 ms.
bool click_at(POINT at, DWORD down, DWORD up)
{
    if (!testing::send_mouse(MOUSEEVENTF_MOVE, at))
        return false;
    std::this_thread::sleep_for(60ms);
    if (!testing::send_mouse(down))
        return false;
    std::this_thread::sleep_for(60ms);
    return testing::send_mouse(up);
}

std::uint64_t click_sequence()
{
    const std::optional<LastClick> click = load_last_click();
    return click ? click->sequence : 0;
}

class SlowCopyWithHooks : public ClipboardEngineWithHooks {
protected:
    void SetUp() override
    {
        ClipboardEngineWithHooks::SetUp();
        slow_copy.begun = begun.get();
        slow_copy.answer = answer.get();
        slow_copy.edit_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(edit->hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(slow_copy_proc)));
        ASSERT_NE(slow_copy.edit_proc, nullptr);
    }

    // Double-clicks "beta"; once the copy reaches the edit, `during` runs on a thread of its own (the
    // edit, busy, answers no messages then) and the edit answers after it. The cycles run until the one
    // that copied; `captured` holds its capture.
    void copy_the_word_while(const std::function<void()>& during)
    {
        ASSERT_TRUE(testing::double_click_edit_char(edit->hwnd(), 7));
        edit->select(6, 10);
        std::thread user([&] {
            if (WaitForSingleObject(begun.get(), 10000) == WAIT_OBJECT_0)
                during();
            SetEvent(answer.get());
        });
        const bool copied = cycle_until([this] { return WaitForSingleObject(begun.get(), 0) == WAIT_OBJECT_0; });
        SetEvent(answer.get());
        user.join();
        ASSERT_TRUE(copied) << "the copy never reached the edit: " << engine->status_text();
    }

    void click_during_the_copy(POINT at)
    {
        copy_the_word_while([&] {
            const std::uint64_t clicks = click_sequence();
            ASSERT_TRUE(click_at(at, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP));
            ASSERT_TRUE(testing::pump_until([&] { return click_sequence() != clicks; })) << "the hook never saw it";
        });
    }

    const platform::UniqueKernelHandle begun { CreateEventW(nullptr, TRUE, FALSE, nullptr) };
    const platform::UniqueKernelHandle answer { CreateEventW(nullptr, TRUE, FALSE, nullptr) };
};

// A plain click during the copy: the user's clipboard comes back and the word is read, but a press in the
// text ends the selection at the next poll (it also moves the edit's caret, which drops the selection
// there).
TEST_F(SlowCopyWithHooks, AClickDuringTheCopyIsNoCopyOfTheUsersOwn)
{
    const auto before = clipboard_blocks();
    ASSERT_FALSE(before.empty());
    click_during_the_copy(edit->char_point(13));
    ASSERT_TRUE(captured.has_value()) << engine->status_text();
    EXPECT_EQ(captured->text, "beta");
    EXPECT_TRUE(clipboard_blocks() == before) << "the user's clipboard was not put back as it was";
    cycle();
    EXPECT_FALSE(engine->is_active()) << engine->status_text();
    EXPECT_FALSE(captured.has_value());
    EXPECT_TRUE(clipboard_blocks() == before);
}

TEST_F(SlowCopyWithHooks, ACopyFromTheContextMenuDuringTheCopyIsKept)
{
    const POINT menu = edit->char_point(13);
    const POINT item = edit->char_point(2);
    copy_the_word_while([&] {
        const std::uint64_t menu_clicks = load_menu_pick_count();
        ASSERT_TRUE(click_at(menu, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP));
        ASSERT_TRUE(click_at(item, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP));
        ASSERT_TRUE(testing::pump_until([&] { return load_menu_pick_count() != menu_clicks; }))
            << "the hook never saw the pick";
    });
    EXPECT_FALSE(captured.has_value()) << captured->text;
    const Result<CopiedText> text = read_clipboard_text();
    ASSERT_TRUE(text.has_value()) << text.error().to_string();
    EXPECT_EQ(*text, CopiedText("beta"));
}

// Keys through the X server, made ready before they are needed: the shell, which Wine is slow to start,
// is started at once, and sends them as soon as release() makes its file.
class PreparedKeys {
public:
    PreparedKeys(HWND window, const std::string& keys)
    {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        const std::string name =
            "vexilo-keys-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
        m_file = std::wstring(folder) + std::wstring(name.begin(), name.end());
        const std::string go = testing::unix_path_of(folder) + "/" + name;
        const std::string wait_for_go = "while [ ! -e '" + go + "' ]; do sleep 0.005; done";
        m_thread = std::thread([this, window, keys, wait_for_go] {
            m_sent = testing::xdotool_to_window(window, keys, testing::xdotool_limit, wait_for_go);
        });
    }
    ~PreparedKeys()
    {
        if (m_thread.joinable()) {
            release();
            m_thread.join();
        }
        DeleteFileW(m_file.c_str());
    }
    PreparedKeys(const PreparedKeys&) = delete;
    PreparedKeys& operator=(const PreparedKeys&) = delete;

    void release() const
    {
        CloseHandle(CreateFileW(m_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    // Waits until they were sent; false when they could not be.
    bool sent()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_sent;
    }

private:
    std::wstring m_file;
    std::thread m_thread;
    bool m_sent = false;
};

// Keys that copy nothing, pressed while the busy edit still owes the copy its answer (a shortcut, a
// window switch, a modifier alone, a layout switch): the user's clipboard comes back byte for byte and
// the word is read as for no input. Only a key that copies keeps what the edit wrote: the user's copy.
TEST_F(SlowCopyWithHooks, OnlyAKeyThatCopiesDuringTheCopyKeepsWhatTheEditWrote)
{
    struct Case {
        const char* name;
        std::string keys;
        int key_downs; // not counting Shift
        bool copies;
    };
    const Case cases[] = {
        { "Ctrl+B", "keydown ctrl sleep 0.06 keydown b sleep 0.06 keyup b sleep 0.06 keyup ctrl", 2, false },
        { "Alt+Tab", "keydown alt sleep 0.06 keydown Tab sleep 0.06 keyup Tab sleep 0.06 keyup alt", 2, false },
        { "a lone Ctrl", "keydown ctrl sleep 0.06 keyup ctrl", 1, false },
        { "the layout switch Alt+Shift",
          "keydown alt sleep 0.06 keydown shift sleep 0.06 keyup shift sleep 0.06 keyup alt", 1, false },
        { "Ctrl+C", "keydown ctrl sleep 0.06 keydown c sleep 0.06 keyup c sleep 0.06 keyup ctrl", 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testing::set_clipboard_text(L"the user's own clipboard"));
        const auto before = clipboard_blocks();
        ResetEvent(begun.get());
        ResetEvent(answer.get());
        PreparedKeys keys(edit->hwnd(), c.keys);
        copy_the_word_while([&] {
            const std::uint64_t typed = load_typed_key_count();
            keys.release();
            ASSERT_TRUE(keys.sent());
            ASSERT_TRUE(testing::pump_until([&] {
                return load_typed_key_count() - typed >= std::uint64_t(c.key_downs);
            })) << "the hook never saw the keys";
        });
        // Read when the edit answered within the wait, as for no input.
        if (captured) {
            EXPECT_EQ(captured->text, "beta");
        }
        // A late answer is watched for a while: the clipboard is as it stays once that is over.
        ASSERT_TRUE(cycle_until([this] { return !engine->restore_in_play(); }));
        if (c.copies) {
            EXPECT_FALSE(captured.has_value()) << "the user's own copy was taken for the selection";
            const Result<CopiedText> text = read_clipboard_text();
            ASSERT_TRUE(text.has_value()) << text.error().to_string();
            EXPECT_EQ(*text, CopiedText("beta")) << "the user's own copy was undone";
        } else {
            EXPECT_TRUE(clipboard_blocks() == before) << "the user's clipboard was not put back as it was";
        }
        engine->reset();
        edit->select(0, 0);
    }
}

// The edit answers late, within the wait: the word is read and the user's clipboard put back. Then the
// user clicks the application's own Copy button: that copy is theirs, and stays.
TEST_F(SlowCopyWithHooks, TheApplicationsCopyButtonClickedAfterTheAnswerKeepsItsCopy)
{
    const auto button = reinterpret_cast<HWND>(SendMessageW(edit->hwnd(), make_copy_button_message, 0, 0));
    ASSERT_NE(button, nullptr);
    const auto before = clipboard_blocks();
    copy_the_word_while([] { std::this_thread::sleep_for(300ms); });
    ASSERT_TRUE(captured.has_value()) << engine->status_text();
    EXPECT_EQ(captured->text, "beta");
    ASSERT_TRUE(clipboard_blocks() == before) << "the user's clipboard was not put back";

    RECT rect {};
    GetWindowRect(button, &rect);
    ASSERT_TRUE(click_at(POINT { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 }, MOUSEEVENTF_LEFTDOWN,
                         MOUSEEVENTF_LEFTUP));
    ASSERT_TRUE(testing::pump_until([] {
        const Result<CopiedText> text = read_clipboard_text();
        return text && *text == CopiedText("copied by the button");
    })) << "the button did not copy";
    ASSERT_TRUE(cycle_until([this] { return !engine->restore_in_play(); }));
    const Result<CopiedText> text = read_clipboard_text();
    ASSERT_TRUE(text.has_value()) << text.error().to_string();
    EXPECT_EQ(*text, CopiedText("copied by the button")) << "the user's copy was undone";
}

// A key remapper that takes Ctrl+C swallows the copy's marked keys and sends its own: the busy edit
// answers those, the word is read and the user's clipboard comes back, as without the remapper.
TEST_F(SlowCopyWithHooks, CopyKeysARemapperSendsForTheCopysOwnAreNoCopyOfTheUsers)
{
    const testing::CtrlCRemapper remapper;
    ASSERT_TRUE(remapper.installed());
    const auto before = clipboard_blocks();
    copy_the_word_while([] { std::this_thread::sleep_for(300ms); });
    EXPECT_EQ(remapper.sent(), 4) << "the remapper did not send the four keys again";
    ASSERT_TRUE(captured.has_value()) << engine->status_text();
    EXPECT_EQ(captured->text, "beta");
    EXPECT_TRUE(clipboard_blocks() == before) << "the user's clipboard was not put back as it was";
}

class SlowCopyWithScrollBar : public SlowCopyWithHooks {
protected:
    DWORD edit_style() const override { return ES_MULTILINE | WS_VSCROLL; }
};

// A click on the scroll bar during the copy keeps the selection read: the word is still the capture.
TEST_F(SlowCopyWithScrollBar, AClickOnTheScrollBarDuringTheCopyKeepsTheSelection)
{
    const auto before = clipboard_blocks();
    RECT client {};
    GetClientRect(edit->hwnd(), &client);
    POINT bar { client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom / 2 };
    ClientToScreen(edit->hwnd(), &bar);
    ASSERT_EQ(SendMessageW(edit->hwnd(), WM_NCHITTEST, 0, MAKELPARAM(bar.x, bar.y)), HTVSCROLL);
    click_during_the_copy(bar);
    ASSERT_TRUE(captured.has_value()) << engine->status_text();
    cycle();
    EXPECT_EQ(engine->status_text(), "clipboard cached");
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(captured->text, "beta");
    EXPECT_TRUE(clipboard_blocks() == before);
}

} // namespace
} // namespace vexilo
