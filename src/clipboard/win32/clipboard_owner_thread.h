#pragma once
// A thread of its own that owns the clipboard after a restore and renders the formats it put back late.
//
// A screenshot saved by the snapshot is tens of megabytes. Setting it again at once would need a
// second copy of it (the block the clipboard is given) beside the snapshot, which must stay whole for
// another restore. Instead a restore from this thread lists such blocks with no data (delayed
// rendering), and its window hands the clipboard a copy of one only when an application asks for it
// (WM_RENDERFORMAT). Delayed rendering needs an owner that answers its messages as long as its contents
// are on the clipboard, which the capturing thread cannot (it waits for copies and translations): this
// thread does nothing else. It keeps the snapshot it last put back until someone else empties the
// clipboard (WM_DESTROYCLIPBOARD), and hands out its bytes for the next snapshot of the same contents,
// so reading the clipboard back copies nothing either.
// Before it ends (finish, or the destructor) it renders every format still delayed, since an owner
// window destroyed without that would take them off the clipboard, and a process ended with
// TerminateProcess destroys nothing.
// Any program on the desktop can send messages to its window: the window answers only the clipboard's,
// a close or quit message from elsewhere does nothing, and the work comes by a hand-off that only this
// process can make. A thread or window that is gone anyway is noticed: a restore then says it was not
// made.
// Windows only. The calls come from one thread (the capturing one); each blocks it until this thread
// has done the work.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "src/base/error.h"
#include "src/clipboard/copy_capture.h"
#include "src/clipboard/win32/clipboard_snapshot.h"

namespace vexilo {

class ClipboardOwnerThread {
public:
    // The thread with its message-only window, or the failure to make either. set_data replaces
    // SetClipboardData in tests.
    static Result<std::unique_ptr<ClipboardOwnerThread>> start(SetClipboardDataFunction set_data = &SetClipboardData);

    ClipboardOwnerThread(const ClipboardOwnerThread&) = delete;
    ClipboardOwnerThread& operator=(const ClipboardOwnerThread&) = delete;
    // finish(clipboard_restore_patience) unless finish() was called, then the window and the thread end
    // (a format still delayed then gets one short try at the window's end).
    ~ClipboardOwnerThread();

    // restore_clipboard for this thread's window, the blocks of delayed_rendering_min_bytes and more left
    // to delayed rendering; while it waits for a busy clipboard this thread still renders for whoever
    // holds it; not over contents newer than the expected sequence number, when one is given. Absent when
    // the thread or its window is gone: nothing was tried.
    std::optional<RestoreOutcome> restore(const ClipboardSnapshot& snapshot, std::chrono::milliseconds patience,
                                          std::optional<std::uint32_t> expected_sequence = std::nullopt);
    // The bytes of a format this thread's window put on the clipboard, while it still owns the clipboard
    // (HeldFormatBytes: asked with the clipboard open).
    SharedBytes held_bytes(std::uint32_t format) const;
    // True for this thread's window.
    bool is_owner_window(HWND window) const { return window != nullptr && window == m_window; }
    // Renders every format still delayed, when this window still owns the clipboard: opened for it,
    // waiting for a busy clipboard up to the patience. Then nothing is held. The error says the clipboard
    // stayed busy or a render failed: those formats are still delayed, their bytes held.
    Status finish(std::chrono::milliseconds patience);

    // What the window knows of the contents it put on the clipboard (defined with the window).
    struct State;

private:
    ClipboardOwnerThread(std::shared_ptr<State> state, HWND window, std::thread thread);

    std::shared_ptr<State> m_state;
    HWND m_window = nullptr;
    std::thread m_thread;
    bool m_finished = false;
};

} // namespace vexilo
