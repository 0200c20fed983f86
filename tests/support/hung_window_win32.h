#pragma once
// A window of an application that stops answering, for tests (Windows only; header-only): a top-level
// popup on a UI thread of its own, made the foreground window, which can take the clipboard and then stop
// looking at its messages, as a hung application does, until the helper is destroyed. The system counts
// such a window as not responding after about 5 s (IsHungAppWindow).

#include <windows.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "tests/support/window_thread_win32.h"

namespace vexilo::testing {

class HungWindow {
public:
    HungWindow()
    {
        m_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::promise<HWND> ready;
        auto created = ready.get_future();
        m_thread = std::thread([this, &ready] {
            static const ATOM window_class = [] {
                WNDCLASSW wc {};
                wc.lpfnWndProc = &HungWindow::proc;
                wc.hInstance = GetModuleHandleW(nullptr);
                wc.lpszClassName = L"VexiloHungWindow";
                return RegisterClassW(&wc);
            }();
            const HWND window = CreateWindowExW(0, MAKEINTATOM(window_class), L"hung", front_window_style, 100, 100,
                                                500, 160, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            if (window != nullptr)
                SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            bring_in_front(window);
            m_thread_id = GetCurrentThreadId();
            ready.set_value(window);
            serve_until_quit(window);
        });
        m_window = created.get();
    }
    HungWindow(const HungWindow&) = delete;
    HungWindow& operator=(const HungWindow&) = delete;
    ~HungWindow()
    {
        SetEvent(m_release);
        PostThreadMessageW(m_thread_id, WM_QUIT, 0, 0);
        m_thread.join();
        CloseHandle(m_release);
    }

    HWND hwnd() const { return m_window; }

    // Its window empties the clipboard and puts a text on it, so it is the clipboard's owner.
    bool take_clipboard(const std::wstring& text)
    {
        m_clipboard_text = text;
        return SendMessageW(m_window, take_clipboard_message, 0, 0) == 1;
    }

    // From now on the thread looks at no message until the helper is destroyed.
    void stop_answering() { PostMessageW(m_window, stop_message, 0, 0); }

    // Waits until the system counts the window as not responding; false when it does not within the limit.
    bool wait_until_hung(std::chrono::milliseconds limit = std::chrono::seconds(15)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!IsHungAppWindow(m_window)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    // A point in the middle of the window.
    POINT centre() const
    {
        RECT rect {};
        GetWindowRect(m_window, &rect);
        return POINT { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
    }

private:
    static constexpr UINT take_clipboard_message = WM_APP + 1;
    static constexpr UINT stop_message = WM_APP + 2;

    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        auto* self = reinterpret_cast<HungWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == take_clipboard_message && self != nullptr)
            return self->put_on_clipboard(window) ? 1 : 0;
        if (message == stop_message && self != nullptr) {
            // Waiting on an event is not waiting for input: the system counts the thread as hung.
            WaitForSingleObject(self->m_release, INFINITE);
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    bool put_on_clipboard(HWND window) const
    {
        if (!OpenClipboard(window))
            return false;
        bool put = false;
        if (EmptyClipboard()) {
            const std::size_t bytes = (m_clipboard_text.size() + 1) * sizeof(wchar_t);
            if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
                if (void* data = GlobalLock(block)) {
                    std::memcpy(data, m_clipboard_text.c_str(), bytes);
                    GlobalUnlock(block);
                    put = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
                }
                if (!put)
                    GlobalFree(block);
            }
        }
        CloseClipboard();
        return put;
    }

    std::thread m_thread;
    DWORD m_thread_id = 0;
    HWND m_window = nullptr;
    HANDLE m_release = nullptr;
    std::wstring m_clipboard_text;
};

} // namespace vexilo::testing
