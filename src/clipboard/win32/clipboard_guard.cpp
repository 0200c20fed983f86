#include "src/clipboard/win32/clipboard_guard.h"

#include <thread>

#include "src/base/system_error.h"

namespace vexilo {

ClipboardGuard::~ClipboardGuard()
{
    if (m_open)
        CloseClipboard();
}

Result<ClipboardGuard> open_clipboard_with_retry(HWND owner, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (OpenClipboard(owner))
            return ClipboardGuard();
        const DWORD error = GetLastError();
        if (std::chrono::steady_clock::now() >= deadline)
            return std::unexpected(win32_cause(error));
        std::this_thread::sleep_for(clipboard_open_retry_sleep);
    }
}

} // namespace vexilo
