#pragma once
// Waiting for the text of a synthetic copy to arrive on the clipboard.
//
// Only the application the keystroke went to answers it: a write by another program (a password
// manager's Copy, say) is never taken for the selection. So each look at the clipboard takes who wrote
// it, its sequence number and its text under one opening, and the wait ends at the first write of another
// program. A writer with no owner window (a program may open the clipboard without one) cannot be told
// apart: its text is taken as the answer.
//
// Portable: the clipboard and the clock come in as functions, so the loop runs against fakes in tests
// and against the system in the selection copier (selection_copy_win32.h). Blocks the calling thread for up to
// copy_wait_timeout.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "src/base/error.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds copy_wait_timeout { 1200 };
inline constexpr std::chrono::milliseconds copy_wait_poll_interval { 15 };

// The copied text: absent when none arrived.
using CopiedText = std::optional<std::string>;

// The processes the keystroke goes to, as they were before it was sent: the window in front's, and its
// keyboard focus window's (which another process may own); 0 for none.
struct CopyTarget {
    std::uint32_t foreground = 0;
    std::uint32_t focus = 0;

    // The process (0: no owner window) is the copy's target.
    bool is(std::uint32_t process) const { return process != 0 && (process == foreground || process == focus); }
};

// One look at the clipboard under one opening.
struct ClipboardLook {
    std::uint32_t sequence = 0;
    // The process of the clipboard's owner window; 0 when it has none, or it is the copier's own.
    std::uint32_t writer = 0;
    CopiedText text; // trimmed
};

// How the wait ended.
struct CopyAnswer {
    // The copied text, written by the target or by a writer of no window; absent when none arrived.
    CopiedText text;
    // Another program wrote the clipboard: its contents are newer than the copy's, and no answer.
    bool another_writer = false;
    // The sequence number of the last look, which read the text or saw the other program's write; 0 when
    // the clipboard was never looked at.
    std::uint32_t sequence = 0;
};

struct CopyWaitOps {
    std::function<std::uint32_t()> sequence_number;
    // Opens the clipboard and takes one look; its text only when the target or a writer of no window
    // wrote it (another program's text is never read).
    std::function<Result<ClipboardLook>(const CopyTarget& target)> look;
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds d) {
        std::this_thread::sleep_for(d);
    };
};

// Until copy_wait_timeout has passed: once the sequence number differs from sequence_before, looks at the
// clipboard on every pass until the target's text arrives or another program has written; sleeps
// copy_wait_poll_interval between passes (never before the first). A look's error ends the wait at once.
Result<CopyAnswer> wait_for_copied_text(std::uint32_t sequence_before, const CopyTarget& target,
                                        const CopyWaitOps& ops);

} // namespace vexilo
