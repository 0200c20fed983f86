#pragma once
// The open clipboard, owned.
//
// ClipboardGuard is proof that this thread has the clipboard open; destroying it closes the clipboard
// (the result of CloseClipboard is ignored). Every opening of the clipboard goes through
// open_clipboard_with_retry. The clipboard is system-wide: opening fails while another thread or
// application holds it (clipboard-history tools open it right after every change), so it is tried again
// for a while. Any thread; the guard must be destroyed on the thread that opened it.

#include <windows.h>

#include <chrono>

#include "src/base/error.h"

namespace vexilo {

// How long an opening waits for a busy clipboard: reading it, and putting the user's contents back,
// which must not be lost to a busy moment.
inline constexpr std::chrono::milliseconds clipboard_read_patience { 100 };
inline constexpr std::chrono::milliseconds clipboard_restore_patience { 1000 };
inline constexpr std::chrono::milliseconds clipboard_open_retry_sleep { 10 };

class ClipboardGuard {
public:
    ClipboardGuard(ClipboardGuard&& other) noexcept : m_open(other.m_open) { other.m_open = false; }
    ClipboardGuard& operator=(ClipboardGuard&&) = delete;
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;
    ~ClipboardGuard();

private:
    friend Result<ClipboardGuard> open_clipboard_with_retry(HWND, std::chrono::milliseconds, bool);
    ClipboardGuard() = default;
    bool m_open = true;
};

// OpenClipboard for the owner window (none: null), tried again after a short sleep until the patience
// has run out (a patience of 0 tries once). Writing needs an owner: after EmptyClipboard the system
// refuses SetClipboardData to a clipboard opened without one. The error is the platform error of the
// last attempt, without context. With answer_sent_messages the waits between tries answer the messages
// other threads send to this thread's windows: the thread of a clipboard owner must, since the
// application holding the clipboard open may be waiting for it to render a format.
Result<ClipboardGuard> open_clipboard_with_retry(HWND owner = nullptr,
                                                 std::chrono::milliseconds patience = clipboard_read_patience,
                                                 bool answer_sent_messages = false);

} // namespace vexilo
