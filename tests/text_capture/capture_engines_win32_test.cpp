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

#include "src/base/utf.h"
#include "src/clipboard/synthetic_copy_count.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/clipboard_reading.h"
#include "src/clipboard/win32/clipboard_snapshot.h"
#include "src/text_capture/clipboard_selection_engine.h"
#include "src/text_capture/foreign_window_win32.h"
#include "src/text_capture/keyboard_buffer.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

LRESULT CALLBACK plain_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

// A top-level window of the given class on a thread of its own, made the foreground window with the
// keyboard focus. Classes other than EDIT are registered here with a plain window procedure. A popup
// with a border, not a captioned window: Wine waits about 2 s for a window manager to withdraw a
// captioned window when it is hidden or destroyed, and there is none here.
class ForegroundWindow {
public:
    ForegroundWindow(const wchar_t* class_name, DWORD style, const wchar_t* text)
    {
        std::promise<HWND> ready;
        auto created = ready.get_future();
        m_thread = std::thread([this, class_name, style, text, &ready] {
            m_thread_id = GetCurrentThreadId();
            if (lstrcmpiW(class_name, L"EDIT") != 0) {
                WNDCLASSW window_class{};
                window_class.lpfnWndProc = plain_window_proc;
                window_class.hInstance = GetModuleHandleW(nullptr);
                window_class.lpszClassName = class_name;
                RegisterClassW(&window_class);
            }
            const HWND window = CreateWindowExW(0, class_name, text, WS_POPUP | WS_BORDER | WS_VISIBLE | style, 100,
                                                100, 500, 160, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            if (window != nullptr) {
                SetForegroundWindow(window);
                SetFocus(window);
            }
            ready.set_value(window);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (window != nullptr)
                DestroyWindow(window);
        });
        m_window = created.get();
    }
    ForegroundWindow(const ForegroundWindow&) = delete;
    ForegroundWindow& operator=(const ForegroundWindow&) = delete;
    ~ForegroundWindow()
    {
        PostThreadMessageW(m_thread_id, WM_QUIT, 0, 0);
        m_thread.join();
    }

    HWND hwnd() const { return m_window; }
    void bring_to_front() const { SetForegroundWindow(m_window); }

    // The screen point a few pixels into the line beside character `index` of an EDIT.
    POINT char_point(int index) const
    {
        const LRESULT packed = SendMessageW(m_window, EM_POSFROMCHAR, index, 0);
        POINT point{static_cast<short>(LOWORD(packed)) + 1, static_cast<short>(HIWORD(packed)) + 4};
        ClientToScreen(m_window, &point);
        return point;
    }
    // A point in the middle of the client area.
    POINT client_point() const
    {
        RECT client{};
        GetClientRect(m_window, &client);
        POINT point{client.right / 2, client.bottom / 2};
        ClientToScreen(m_window, &point);
        return point;
    }

private:
    std::thread m_thread;
    DWORD m_thread_id = 0;
    HWND m_window = nullptr;
};

void send_mouse(DWORD flags, POINT at = {})
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        flags |= MOUSEEVENTF_ABSOLUTE;
    }
    input.mi.dwFlags = flags;
    ASSERT_EQ(SendInput(1, &input, sizeof(INPUT)), 1u);
}

void send_key(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ASSERT_EQ(SendInput(1, &input, sizeof(INPUT)), 1u);
}

// Lets the input reach the key state the next query reads.
void settle() { std::this_thread::sleep_for(30ms); }

void set_clipboard_text(const std::wstring& text)
{
    auto open = open_clipboard_with_retry();
    ASSERT_TRUE(open.has_value()) << open.error().to_string();
    ASSERT_TRUE(EmptyClipboard());
    const auto* bytes = reinterpret_cast<const std::byte*>(text.c_str());
    auto block = alloc_global_copy(std::span<const std::byte>(bytes, (text.size() + 1) * sizeof(wchar_t)));
    ASSERT_TRUE(block.has_value());
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, block->get()), nullptr);
    block->release();
}

class ClipboardEngineOnWine : public ::testing::Test {
protected:
    GateCell active = make_gate_cell();
    ClipboardSelectionEngine engine{active};

    void poll() { ASSERT_TRUE(engine.poll().has_value()); }
    void drag(POINT from, POINT to, const std::function<void()>& before_release = [] {})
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
    ASSERT_NE(edit.hwnd(), nullptr);

    drag(edit.char_point(0), edit.char_point(10));
    EXPECT_EQ(engine.status_text(), "clipboard pending");
    EXPECT_TRUE(load_gate(active));
    // The exact extent of a mouse selection is the control's business; the copy reads what is selected.
    SendMessageW(edit.hwnd(), EM_SETSEL, 6, 10);

    const Result<std::optional<CapturedText>> taken = take_after_the_delay();
    ASSERT_TRUE(taken.has_value()) << taken.error().to_string();
    ASSERT_TRUE(taken->has_value());
    EXPECT_EQ(**taken, (CapturedText{"Clipboard selection", "beta", "clipboard selection fallback"}));
    EXPECT_EQ(engine.status_text(), "clipboard cached");

    const Result<CopiedText> clipboard = read_clipboard_text();
    ASSERT_TRUE(clipboard.has_value());
    EXPECT_EQ(*clipboard, CopiedText{"the user's own clipboard"});
}

TEST_F(ClipboardEngineOnWine, NoCopyWhenAnotherWindowCameToTheFront)
{
    const ForegroundWindow edit(L"EDIT", 0, L"alpha beta gamma");
    drag(edit.char_point(0), edit.char_point(10));
    ASSERT_EQ(engine.status_text(), "clipboard pending");

    const ForegroundWindow other(L"EDIT", 0, L"other");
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
    drag(middle, POINT{middle.x + 40, middle.y}, [this] {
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

    GateCell active = make_gate_cell();
    KeyboardBuffer buffer{active};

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
    type({'H', 'E', 'L', 'L', 'O', VK_SPACE, 'X', VK_BACK});
    EXPECT_EQ(buffer.text(), "hello ");
    EXPECT_TRUE(buffer.is_active());
    ASSERT_TRUE(buffer.take_capture().has_value());
    EXPECT_EQ(buffer.take_capture()->text, "hello");
    EXPECT_TRUE(load_gate(active));

    // Shift shapes the letter.
    send_key(VK_SHIFT, false);
    settle();
    poll();
    type({'W'});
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
    const ForegroundWindow password(L"EDIT", ES_PASSWORD, L"");
    EXPECT_TRUE(foreground_focus_is_password_edit());
    poll();
    type({'S', 'E', 'C', 'R', 'E', 'T'});
    EXPECT_EQ(buffer.text(), "");
    EXPECT_FALSE(buffer.take_capture().has_value());
    EXPECT_FALSE(load_gate(active));

    const ForegroundWindow plain(L"EDIT", 0, L"");
    EXPECT_FALSE(foreground_focus_is_password_edit());
}

} // namespace
} // namespace vexilo
