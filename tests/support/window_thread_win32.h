#pragma once
// The life of a test's window on a UI thread of its own (Windows only; header-only): made the foreground
// window with the keyboard focus, then served until the thread is told to quit, then destroyed.

#include <windows.h>

namespace vexilo::testing {

// The style every such window has: a popup with a border, not a captioned window (without a window
// manager Wine waits about 2 s when a captioned window is hidden or destroyed).
inline constexpr DWORD front_window_style = WS_POPUP | WS_BORDER | WS_VISIBLE;

// Brings `window` (which may be null: creation failed) to the front with the keyboard focus.
inline void bring_in_front(HWND window)
{
    if (window == nullptr)
        return;
    SetForegroundWindow(window);
    SetFocus(window);
}

// Serves this thread's messages until WM_QUIT, then destroys `window` (which may be null).
inline void serve_until_quit(HWND window)
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (window != nullptr)
        DestroyWindow(window);
}

} // namespace vexilo::testing
