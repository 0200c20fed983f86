#pragma once
// Owners of the Win32 handles this program creates: windows, icons, window device contexts and hooks.
// Each releases its handle once, when destroyed, and ignores the result of the release. A window must be
// destroyed on the thread that created it, so a UniqueWindow stays on that thread.

#include <windows.h>

#include <utility>

#include "src/base/unique_handle.h"

namespace vexilo {

struct WindowTraits {
    using Handle = HWND;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { DestroyWindow(handle); }
};
using UniqueWindow = UniqueHandle<WindowTraits>;

// For icons made with CreateIcon*/LoadImage without LR_SHARED; shared icons (LoadIconW) are never destroyed.
struct IconTraits {
    using Handle = HICON;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { DestroyIcon(handle); }
};
using UniqueIcon = UniqueHandle<IconTraits>;

struct HookTraits {
    using Handle = HHOOK;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { UnhookWindowsHookEx(handle); }
};
using UniqueHook = UniqueHandle<HookTraits>;

// A device context from GetDC, given back with ReleaseDC for the same window.
class WindowDc {
public:
    explicit WindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDc()
    {
        if (m_dc)
            ReleaseDC(m_window, m_dc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HWND m_window;
    HDC m_dc;
};

} // namespace vexilo
