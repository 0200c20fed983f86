#pragma once
// The open clipboard, owned.
//
// ClipboardGuard is proof that this thread has the clipboard open; destroying it closes the clipboard
// (the result of CloseClipboard is ignored). Every opening of the clipboard goes through
// open_clipboard_with_retry. The clipboard is system-wide: opening fails while another thread or
// application holds it, so it is tried several times. Any thread; the guard must be destroyed on the
// thread that opened it.

#include "src/base/error.h"

namespace vexilo {

inline constexpr int clipboard_open_attempts = 10;
inline constexpr int clipboard_open_retry_sleep_ms = 10;

class ClipboardGuard {
public:
    ClipboardGuard(ClipboardGuard&& other) noexcept : m_open(other.m_open) { other.m_open = false; }
    ClipboardGuard& operator=(ClipboardGuard&&) = delete;
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;
    ~ClipboardGuard();

private:
    friend Result<ClipboardGuard> open_clipboard_with_retry();
    ClipboardGuard() = default;
    bool m_open = true;
};

// OpenClipboard with no owner window, up to clipboard_open_attempts times with a short sleep after each
// failure; the error is the platform error of the last attempt, without context.
Result<ClipboardGuard> open_clipboard_with_retry();

} // namespace vexilo
