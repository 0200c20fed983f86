#pragma once
// The main road's foreign application, for tests and benchmarks (Windows only; header-only): an EDIT
// holding a sentence on a UI thread of its own, in front with the keyboard focus, and a SendInput drag
// over its first characters held long enough for the worker's cycles to see each state.

#include <windows.h>

#include <chrono>
#include <future>
#include <span>
#include <string>
#include <thread>

#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/clipboard_snapshot.h"

namespace vexilo::testing {

inline constexpr const wchar_t* main_road_sentence = L"Hello world from the main road.";

// A bordered popup, not a captioned window: without a window manager Wine waits about 2 s when a
// captioned window goes away.
class SentenceWindow {
public:
    SentenceWindow()
    {
        std::promise<HWND> ready;
        auto created = ready.get_future();
        m_thread = std::thread([this, &ready] {
            m_thread_id = GetCurrentThreadId();
            const HWND window = CreateWindowExW(0, L"EDIT", main_road_sentence, WS_POPUP | WS_BORDER | WS_VISIBLE,
                                                100, 100, 500, 160, nullptr, nullptr, GetModuleHandleW(nullptr),
                                                nullptr);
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
    ~SentenceWindow()
    {
        PostThreadMessageW(m_thread_id, WM_QUIT, 0, 0);
        m_thread.join();
    }
    SentenceWindow(const SentenceWindow&) = delete;
    SentenceWindow& operator=(const SentenceWindow&) = delete;

    HWND hwnd() const { return m_window; }

    // A screen point inside the line beside character `index`.
    POINT char_point(int index) const
    {
        const LRESULT packed = SendMessageW(m_window, EM_POSFROMCHAR, index, 0);
        POINT point{static_cast<short>(LOWORD(packed)) + 1, static_cast<short>(HIWORD(packed)) + 4};
        ClientToScreen(m_window, &point);
        return point;
    }

private:
    std::thread m_thread;
    DWORD m_thread_id = 0;
    HWND m_window = nullptr;
};

// False when the input could not be sent.
inline bool send_mouse(DWORD flags, POINT at = {})
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        flags |= MOUSEEVENTF_ABSOLUTE;
    }
    input.mi.dwFlags = flags;
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

// Press at the first character, hold, drag to character `chars`, hold, release; each state is held for
// `hold` so that the engines see it in a cycle of its own. Then selects exactly the first `chars`
// characters (the extent of a mouse selection is the control's business). Returns the time of the
// release, or none when the input could not be sent.
inline std::optional<std::chrono::steady_clock::time_point>
drag_over_first_chars(const SentenceWindow& window, int chars, std::chrono::milliseconds hold)
{
    if (!send_mouse(MOUSEEVENTF_MOVE, window.char_point(0)))
        return std::nullopt;
    std::this_thread::sleep_for(hold);
    if (!send_mouse(MOUSEEVENTF_LEFTDOWN))
        return std::nullopt;
    std::this_thread::sleep_for(hold);
    if (!send_mouse(MOUSEEVENTF_MOVE, window.char_point(chars)))
        return std::nullopt;
    std::this_thread::sleep_for(hold);
    if (!send_mouse(MOUSEEVENTF_LEFTUP))
        return std::nullopt;
    const auto released = std::chrono::steady_clock::now();
    SendMessageW(window.hwnd(), EM_SETSEL, 0, chars);
    return released;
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
