#pragma once
// Another application's window for tests and benchmarks (Windows only; header-only): a top-level window
// on a UI thread of its own, made the foreground window with the keyboard focus, and a procedure for one
// that shows a caret; plus the SendInput mouse (and a double click on an edit's text) and keyboard and a
// clipboard text setter those tests share.

#include <windows.h>

#include <chrono>
#include <future>
#include <span>
#include <string>
#include <thread>

#include "platform/win32/system_message.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/clipboard_snapshot.h"
#include "tests/support/window_thread_win32.h"

namespace vexilo::testing {

// The screen point a few pixels into the line beside character `index` of an EDIT, which may belong to
// another process.
inline POINT edit_char_point(HWND edit, int index)
{
    const LRESULT packed = SendMessageW(edit, EM_POSFROMCHAR, index, 0);
    POINT point { static_cast<short>(LOWORD(packed)) + 1, static_cast<short>(HIWORD(packed)) + 4 };
    ClientToScreen(edit, &point);
    return point;
}

// Classes other than EDIT are registered with the given window procedure, a plain one by default.
//
// Two EDITs of this kind alive at once are two EDITs on two threads of one process, which Wine 8 does
// not survive reliably: their painting and destruction race in its shared Uniscribe state (seen as a
// fault in ScriptStringFree during WM_PAINT, swallowed by Wine, which leaves the process heap's or
// Uniscribe's script-cache lock held), and the other thread's next EDIT call, often in DestroyWindow,
// waits for good. A second window that only has to be in front uses a plain class.
class ForegroundWindow {
public:
    ForegroundWindow(const wchar_t* class_name, DWORD style, const wchar_t* text, WNDPROC procedure = DefWindowProcW)
    {
        std::promise<HWND> ready;
        auto created = ready.get_future();
        m_thread = std::thread([this, class_name, style, text, procedure, &ready] {
            m_thread_id = GetCurrentThreadId();
            if (lstrcmpiW(class_name, L"EDIT") != 0) {
                WNDCLASSW window_class {};
                window_class.lpfnWndProc = procedure;
                window_class.hInstance = GetModuleHandleW(nullptr);
                window_class.lpszClassName = class_name;
                RegisterClassW(&window_class);
            }
            const HWND window = CreateWindowExW(0, class_name, text, front_window_style | style, 100, 100, 500, 160,
                                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            if (!window)
                m_creation_error = GetLastError();
            bring_in_front(window);
            ready.set_value(window);
            serve_until_quit(window);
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
    // Why the window was not made, for a test that asserts it was: CreateWindowExW's GetLastError.
    std::string creation_error() const
    {
        return m_window ? std::string() : "CreateWindowExW failed: " + platform::os_error_text(m_creation_error);
    }
    void bring_to_front() const { SetForegroundWindow(m_window); }
    // Selects characters [first, end) of an EDIT.
    void select(int first, int end) const { SendMessageW(m_window, EM_SETSEL, first, end); }

    // The screen point a few pixels into the line beside character `index` of an EDIT.
    POINT char_point(int index) const { return edit_char_point(m_window, index); }
    // A point in the middle of the client area.
    POINT client_point() const
    {
        RECT client {};
        GetClientRect(m_window, &client);
        POINT point { client.right / 2, client.bottom / 2 };
        ClientToScreen(m_window, &point);
        return point;
    }

private:
    std::thread m_thread;
    DWORD m_thread_id = 0;
    DWORD m_creation_error = 0;
    HWND m_window = nullptr;
};

// The window procedure of a field its toolkit draws by itself: the window takes the keyboard focus,
// shows a system caret while it has it, and handles no keys.
inline LRESULT CALLBACK caret_field_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_SETFOCUS:
        CreateCaret(window, nullptr, 2, 16);
        SetCaretPos(20, 20);
        ShowCaret(window);
        return 0;
    case WM_KILLFOCUS:
        DestroyCaret();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// One mouse event through SendInput, moves in absolute screen coordinates; false when it was not sent.
inline bool send_mouse(DWORD flags, POINT at = {})
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        flags |= MOUSEEVENTF_ABSOLUTE;
    }
    input.mi.dwFlags = flags;
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

// A double click at a person's speed on character `index` of an EDIT: the pointer moved there, 60 ms,
// then two presses of 30 ms, 110 ms apart; false when an event was not sent.
inline bool double_click_edit_char(HWND edit, int index)
{
    if (!send_mouse(MOUSEEVENTF_MOVE, edit_char_point(edit, index)))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    for (int click = 0; click < 2; ++click) {
        if (click > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(110));
        if (!send_mouse(MOUSEEVENTF_LEFTDOWN))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (!send_mouse(MOUSEEVENTF_LEFTUP))
            return false;
    }
    return true;
}

// One key event through SendInput; false when it was not sent.
inline bool send_key(WORD key, bool up)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

// Puts a text alone on the clipboard; false when it could not.
inline bool set_clipboard_text(const std::wstring& text)
{
    auto open = open_clipboard_with_retry();
    if (!open || !EmptyClipboard())
        return false;
    const auto* bytes = reinterpret_cast<const std::byte*>(text.c_str());
    auto block = alloc_global_copy(std::span<const std::byte>(bytes, (text.size() + 1) * sizeof(wchar_t)));
    if (!block || SetClipboardData(CF_UNICODETEXT, block->get()) == nullptr)
        return false;
    block->release();
    return true;
}

} // namespace vexilo::testing
