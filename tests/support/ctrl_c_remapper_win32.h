#pragma once
// A key remapper or hotkey script that takes Ctrl+C, for tests (Windows only; header-only): its low-level
// keyboard hook, installed after the program's, swallows every key that carries the program's mark
// (synthetic_input_mark.h) and sends the same key again, unmarked, from its own thread once the hook has
// returned, as such tools send their own keys. Every other key passes. One at a time.

#include <windows.h>

#include <atomic>
#include <future>
#include <thread>

#include "src/clipboard/synthetic_input_mark.h"
#include "src/win32/owners.h"
#include "tests/support/foreground_window_win32.h"

namespace vexilo::testing {

class CtrlCRemapper {
public:
    CtrlCRemapper()
    {
        std::promise<bool> installed;
        auto ready = installed.get_future();
        m_thread = std::thread([&installed] {
            s_thread = GetCurrentThreadId();
            const UniqueHook hook { SetWindowsHookExW(WH_KEYBOARD_LL, hook_proc, GetModuleHandleW(nullptr), 0) };
            installed.set_value(hook.get() != nullptr);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (message.message == WM_APP && send_key(static_cast<WORD>(message.wParam), message.lParam != 0))
                    s_sent.fetch_add(1);
            }
        });
        m_installed = ready.get();
    }
    CtrlCRemapper(const CtrlCRemapper&) = delete;
    CtrlCRemapper& operator=(const CtrlCRemapper&) = delete;
    ~CtrlCRemapper()
    {
        PostThreadMessageW(s_thread, WM_QUIT, 0, 0);
        m_thread.join();
    }

    bool installed() const { return m_installed; }
    // The keys it sent in place of the program's since it was made.
    int sent() const { return s_sent.load() - m_sent_before; }

private:
    static LRESULT CALLBACK hook_proc(int code, WPARAM wparam, LPARAM lparam)
    {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
        if (code == HC_ACTION && key->dwExtraInfo == synthetic_input_mark) {
            PostThreadMessageW(s_thread, WM_APP, key->vkCode, (key->flags & LLKHF_UP) != 0);
            return 1;
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    static inline std::atomic<DWORD> s_thread { 0 };
    static inline std::atomic<int> s_sent { 0 };
    const int m_sent_before = s_sent.load();
    std::thread m_thread;
    bool m_installed = false;
};

} // namespace vexilo::testing
