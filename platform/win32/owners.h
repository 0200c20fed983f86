#pragma once
// Owners of the Win32 handles most code makes: kernel handles, open files, windows, icons, hooks, memory
// device contexts, GDI objects, global and local memory blocks, each a UniqueHandle alias; and the scoped
// pairs of Win32 calls (a window's device context, a selection into a device context, a global-memory
// lock).
//
// Each releases its handle once, when destroyed, unless release() handed it on, and ignores the result of
// the release. A window must be destroyed on the thread that created it, so a UniqueWindow stays on that
// thread; the others may go to any thread.

#include <windows.h>

#include "platform/unique_handle.h"

namespace platform {

// Traits for handles whose invalid value is null, released by one function.
template <typename H, auto Free>
struct NullHandleTraits {
    using Handle = H;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle handle) noexcept { Free(handle); }
};

namespace detail {
// The release functions as constants: the address of an imported function is not one.
inline void close_kernel_handle(HANDLE handle) { CloseHandle(handle); }
inline void destroy_window(HWND window) { DestroyWindow(window); }
inline void destroy_icon(HICON icon) { DestroyIcon(icon); }
inline void unhook(HHOOK hook) { UnhookWindowsHookEx(hook); }
inline void delete_dc(HDC dc) { DeleteDC(dc); }
template <typename H>
void delete_gdi_object(H object)
{
    DeleteObject(object);
}
inline void free_global(HGLOBAL block) { GlobalFree(block); }
template <typename P>
void free_local(P block)
{
    LocalFree(block);
}
} // namespace detail

// Kernel objects closed with CloseHandle (processes, threads, events). Null is the invalid value here;
// files, whose failure is INVALID_HANDLE_VALUE, have UniqueFile.
using UniqueKernelHandle = UniqueHandle<NullHandleTraits<HANDLE, detail::close_kernel_handle>>;
// A file opened with CreateFileW, whose failure is INVALID_HANDLE_VALUE rather than null.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(Handle file) noexcept { CloseHandle(file); }
};
using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueWindow = UniqueHandle<NullHandleTraits<HWND, detail::destroy_window>>;
// For icons made with CreateIcon*/LoadImage without LR_SHARED; shared icons (LoadIconW) are never destroyed.
using UniqueIcon = UniqueHandle<NullHandleTraits<HICON, detail::destroy_icon>>;
using UniqueHook = UniqueHandle<NullHandleTraits<HHOOK, detail::unhook>>;
// A memory device context from CreateCompatibleDC.
using UniqueMemoryDc = UniqueHandle<NullHandleTraits<HDC, detail::delete_dc>>;
// A GDI object (bitmap, font, brush, region); deselect it before it goes (ScopedSelection does).
template <typename H>
using UniqueGdiObject = UniqueHandle<NullHandleTraits<H, detail::delete_gdi_object<H>>>;
using UniqueFont = UniqueGdiObject<HFONT>;
// A global memory block from GlobalAlloc (handed to the clipboard with release()).
using UniqueGlobal = UniqueHandle<NullHandleTraits<HGLOBAL, detail::free_global>>;
// A block the system allocated for the caller to free with LocalFree (FormatMessage's buffer, a DPAPI
// blob's data), held through the pointer type the call hands out.
template <typename P>
using UniqueLocalMemory = UniqueHandle<NullHandleTraits<P, detail::free_local<P>>>;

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

// A GlobalLock held for one scope; data() is null when the lock failed.
class GlobalLockView {
public:
    explicit GlobalLockView(HGLOBAL block) : m_block(block), m_data(GlobalLock(block)) {}
    GlobalLockView(const GlobalLockView&) = delete;
    GlobalLockView& operator=(const GlobalLockView&) = delete;
    ~GlobalLockView()
    {
        if (m_data != nullptr)
            GlobalUnlock(m_block);
    }

    void* data() const { return m_data; }

private:
    HGLOBAL m_block;
    void* m_data;
};

} // namespace platform
