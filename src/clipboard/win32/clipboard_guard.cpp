#include "src/clipboard/win32/clipboard_guard.h"

#include <windows.h>

#include "src/base/system_error.h"

namespace vexilo {

ClipboardGuard::~ClipboardGuard()
{
    if (m_open)
        CloseClipboard();
}

Result<ClipboardGuard> open_clipboard_with_retry()
{
    DWORD last_error = 0;
    for (int attempt = 0; attempt < clipboard_open_attempts; ++attempt) {
        if (OpenClipboard(nullptr))
            return ClipboardGuard();
        last_error = GetLastError();
        Sleep(clipboard_open_retry_sleep_ms);
    }
    return std::unexpected(win32_cause(last_error));
}

} // namespace vexilo
