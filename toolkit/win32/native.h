#pragma once
// Small owners of the Win32 and GDI resources the backend holds, and UTF-8/UTF-16 conversions and error
// texts for its messages. Each owner frees its one resource when destroyed; none of them is copyable.

#include <windows.h>
#include <ole2.h>

#include <string>
#include <string_view>
#include <utility>

namespace toolkit::win32 {

// An owned GDI object (bitmap, font, brush, region).
template <typename H>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(H handle) : m_handle(handle) {}
    GdiObject(GdiObject&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    ~GdiObject() { reset(); }
    void reset()
    {
        if (m_handle)
            DeleteObject(m_handle);
        m_handle = nullptr;
    }
    H get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    H m_handle = nullptr;
};

// An owned memory device context.
class MemoryDc {
public:
    MemoryDc() : m_dc(CreateCompatibleDC(nullptr)) {}
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    ~MemoryDc()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// An open clipboard, closed on destruction; ok() says whether opening worked.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : m_open(OpenClipboard(owner) != FALSE) {}
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    ~OpenClipboardScope()
    {
        if (m_open)
            CloseClipboard();
    }
    bool ok() const { return m_open; }

private:
    bool m_open;
};

// An owned movable global memory block (until handed to the clipboard with release()).
class GlobalMemory {
public:
    explicit GlobalMemory(std::size_t bytes) : m_handle(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;
    ~GlobalMemory()
    {
        if (m_handle)
            GlobalFree(m_handle);
    }
    HGLOBAL get() const { return m_handle; }
    HGLOBAL release() { return std::exchange(m_handle, nullptr); }

private:
    HGLOBAL m_handle;
};

// An owned icon made by CreateIconIndirect (not a shared icon from LoadIcon, which must not be destroyed).
class OwnedIcon {
public:
    OwnedIcon() = default;
    explicit OwnedIcon(HICON icon) : m_icon(icon) {}
    OwnedIcon(OwnedIcon&& other) noexcept : m_icon(std::exchange(other.m_icon, nullptr)) {}
    OwnedIcon& operator=(OwnedIcon&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_icon = std::exchange(other.m_icon, nullptr);
        }
        return *this;
    }
    ~OwnedIcon() { reset(); }
    void reset()
    {
        if (m_icon)
            DestroyIcon(m_icon);
        m_icon = nullptr;
    }
    HICON get() const { return m_icon; }
    explicit operator bool() const { return m_icon != nullptr; }

private:
    HICON m_icon = nullptr;
};

// An owned window, destroyed with its owner unless released first (a window destroyed by someone else).
class OwnedWindow {
public:
    OwnedWindow() = default;
    explicit OwnedWindow(HWND hwnd) : m_hwnd(hwnd) {}
    OwnedWindow(OwnedWindow&& other) noexcept : m_hwnd(std::exchange(other.m_hwnd, nullptr)) {}
    OwnedWindow& operator=(OwnedWindow&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_hwnd = std::exchange(other.m_hwnd, nullptr);
        }
        return *this;
    }
    ~OwnedWindow() { reset(); }
    void reset()
    {
        if (HWND hwnd = std::exchange(m_hwnd, nullptr))
            DestroyWindow(hwnd);
    }
    HWND get() const { return m_hwnd; }
    HWND release() { return std::exchange(m_hwnd, nullptr); }
    explicit operator bool() const { return m_hwnd != nullptr; }

private:
    HWND m_hwnd = nullptr;
};

// The calling thread's OLE apartment (single-threaded), entered when made and left when destroyed.
// entered() is false when the thread already belongs to a multithreaded apartment.
class OleApartment {
public:
    OleApartment() : m_entered(SUCCEEDED(OleInitialize(nullptr))) {}
    OleApartment(const OleApartment&) = delete;
    OleApartment& operator=(const OleApartment&) = delete;
    ~OleApartment()
    {
        if (m_entered)
            OleUninitialize();
    }
    bool entered() const { return m_entered; }

private:
    bool m_entered;
};

// An owned COM interface pointer.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller owns.
    explicit ComRef(T* adopted) : m_ptr(adopted) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef()
    {
        if (m_ptr)
            m_ptr->Release();
    }
    T* get() const { return m_ptr; }
    T** put() { return &m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    T* m_ptr = nullptr;
};

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
// "<what>: <system message> (os error N)".
std::string system_error_text(std::string_view what, DWORD code);

} // namespace toolkit::win32
