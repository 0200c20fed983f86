#pragma once
// Where the selection copier's restores go.
//
// A clipboard of small formats is put back for a hidden message-only window of the calling thread,
// which lives only while the restore has the clipboard open: the clipboard then keeps the data with no
// owner, so no program ever waits for the capturing thread, which pumps no messages. A clipboard with a
// block of delayed_rendering_min_bytes or more (a screenshot) is put back by the owner thread
// (clipboard_owner_thread.h) with that block left to delayed rendering, so the snapshot is the only copy
// of it this process makes; when the owner thread cannot be started, or is gone, it is put back at once instead.
// Once the run is finishing every restore is made at once, and finish_delayed() then has the owner
// thread render what it still owes before it ends.
// Windows only; the capturing thread.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "src/clipboard/copy_capture.h"
#include "src/clipboard/win32/clipboard_owner_thread.h"
#include "src/clipboard/win32/clipboard_snapshot.h"

namespace vexilo {

class ClipboardRestorer {
public:
    explicit ClipboardRestorer(SetClipboardDataFunction set_data) : m_set_data(set_data) {}

    // Not over contents newer than the expected sequence number, when one is given (restore_clipboard).
    RestoreOutcome restore(const ClipboardSnapshot& snapshot, RestoreWait wait,
                           std::optional<std::uint32_t> expected_sequence = std::nullopt);
    // What the owner thread holds of the clipboard, for the next snapshot.
    HeldFormatBytes held_formats();
    // True for the owner thread's window: a write of ours, not an application's.
    bool is_own_window(HWND window) const;
    // From now on every restore is made at once.
    void start_finishing() { m_finishing = true; }
    // The owner thread renders every format it left delayed (waiting for a busy clipboard like a restore
    // right after a copy), then ends.
    void finish_delayed();

private:
    SetClipboardDataFunction m_set_data;
    std::unique_ptr<ClipboardOwnerThread> m_owner;
    bool m_finishing = false;
};

} // namespace vexilo
