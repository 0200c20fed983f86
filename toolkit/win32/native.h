#pragma once
// The Win32 base the backend stands on (platform/: handle and COM owners, the COM apartment, UTF-16
// conversions, the system's error texts) and the backend's own small pieces over it: an open clipboard and
// the text of its error messages.

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/utf.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/owners.h"

namespace toolkit::win32 {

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

// "<what>: <system message> (os error N)".
std::string system_error_text(std::string_view what, DWORD code);

} // namespace toolkit::win32
