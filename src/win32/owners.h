#pragma once
// Owners of the Win32 handles this program creates: kernel handles, windows, icons, window device contexts
// and hooks.
// Each releases its handle once, when destroyed, and ignores the result of the release. A window must be
// destroyed on the thread that created it, so a UniqueWindow stays on that thread.

#include <windows.h>

#include <utility>

#include "src/base/unique_handle.h"

namespace vexilo {

// Kernel objects closed with CloseHandle (processes, threads, events). Null is the invalid value here;
// wrap INVALID_HANDLE_VALUE results (files) only after checking them.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { CloseHandle(handle); }
};
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;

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

// A memory device context from CreateCompatibleDC.
struct MemoryDcTraits {
    using Handle = HDC;
    static Handle invalid() { return nullptr; }
    static void close(Handle dc) { DeleteDC(dc); }
};
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;

// A GDI font from CreateFontIndirectW; deselect it before it goes (ScopedSelection does).
struct FontTraits {
    using Handle = HFONT;
    static Handle invalid() { return nullptr; }
    static void close(Handle font) { DeleteObject(font); }
};
using UniqueFont = UniqueHandle<FontTraits>;

// Selects an object into a device context and puts the previous one back when it goes, so that the object
// is no longer selected when its owner deletes it.
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~ScopedSelection()
    {
        if (m_previous != nullptr && m_previous != HGDI_ERROR)
            SelectObject(m_dc, m_previous);
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

} // namespace vexilo
