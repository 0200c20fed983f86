#include "src/clipboard/win32/clipboard_guard.h"

#include <thread>

#include "src/base/system_error.h"

namespace vexilo {

ClipboardGuard::~ClipboardGuard()
{
    if (m_open)
        CloseClipboard();
}

namespace {

// Sleeps for the retry's pause; a message sent to one of this thread's windows meanwhile is answered
// (PeekMessage calls the window procedure for sent messages) and the pause goes on.
void pause_answering_sent_messages()
{
    const auto until = std::chrono::steady_clock::now() + clipboard_open_retry_sleep;
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_SENDMESSAGE, 0);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

Result<ClipboardGuard> open_clipboard_with_retry(HWND owner, std::chrono::milliseconds patience,
                                                 bool answer_sent_messages)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (OpenClipboard(owner))
            return ClipboardGuard();
        const DWORD error = GetLastError();
        if (std::chrono::steady_clock::now() >= deadline)
            return std::unexpected(win32_cause(error));
        if (answer_sent_messages)
            pause_answering_sent_messages();
        else
            std::this_thread::sleep_for(clipboard_open_retry_sleep);
    }
}

} // namespace vexilo
