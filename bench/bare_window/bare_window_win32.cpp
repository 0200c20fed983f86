// The floor of the program benchmarks: a bare Wine process that opens one window and idles in its message
// loop. It does nothing else, so what the program costs beyond it is the program's own.

#include <windows.h>

namespace {

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSW window_class {};
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"BareWindow";
    if (!RegisterClassW(&window_class))
        return 1;
    if (!CreateWindowExW(0, L"BareWindow", L"Bare window", WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 100, 400, 200,
                         nullptr, nullptr, instance, nullptr))
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
