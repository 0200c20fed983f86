#pragma once
// The order of a selection capture by synthetic copy, independent of the system calls behind each step.
//
// save the clipboard -> note its sequence number -> send Ctrl+C -> wait for the text -> put the clipboard
// back. The user's clipboard is never left damaged:
// - when the saved snapshot cannot give back everything the clipboard holds, no copy is attempted;
// - when the sequence number is unchanged after the wait, nothing was written, so nothing is put back;
// - otherwise the snapshot is restored, also when the wait failed;
// - a restore that cannot get at the clipboard (another program holds it open) keeps the snapshot and is
//   tried again by retry_restore(), until it gets through or someone else writes the clipboard (its
//   sequence number moves on: the user's newer contents win). No new copy is made while a restore is
//   still owed, since its snapshot would save our own copied text.
// Portable; one thread, which capture() blocks for the length of the wait.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "src/base/error.h"
#include "src/clipboard/copy_wait.h"

namespace vexilo {

// How long a restore waits for a busy clipboard: about a second right after the copy, a single try on
// the later cycles, which come again soon.
enum class RestoreWait { patient, once };

struct RestoreOutcome {
    // The clipboard was emptied and every saved format handed to it (the snapshot is used up). False
    // when the clipboard could not be opened or emptied: the snapshot is untouched.
    bool written = false;
    // The first failure: opening or emptying, or else a format that could not be set (the others were
    // still set).
    Status status;
};

// Snapshot must be movable and answer keeps_everything().
template <typename Snapshot>
struct CopyCaptureSteps {
    std::function<Result<Snapshot>()> snapshot;
    std::function<std::uint32_t()> sequence_number;
    std::function<Status()> send_keystroke;
    std::function<Result<CopiedText>(std::uint32_t sequence_before)> wait_for_text;
    std::function<RestoreOutcome(Snapshot&, RestoreWait)> restore;
};

template <typename Snapshot>
class CopyCapture {
public:
    explicit CopyCapture(CopyCaptureSteps<Snapshot> steps) : m_steps(std::move(steps)) {}

    // The copied text, or absent when none arrived or no copy was made.
    Result<CopiedText> capture()
    {
        if (m_pending) {
            retry_restore();
            if (m_pending)
                return CopiedText {};
        }

        Snapshot saved = VX_TRY(m_steps.snapshot());
        // Copying over what cannot be put back would lose it: leave the clipboard alone instead.
        if (!saved.keeps_everything())
            return CopiedText {};

        const std::uint32_t sequence_before = m_steps.sequence_number();
        VX_TRY_CONTEXT(m_steps.send_keystroke(), "failed to send Ctrl+C");

        Result<CopiedText> copied = m_steps.wait_for_text(sequence_before);
        const std::uint32_t sequence_copied = m_steps.sequence_number();
        // Nothing was written: the clipboard is still the user's own.
        if (sequence_copied == sequence_before)
            return copied;

        RestoreOutcome restored = m_steps.restore(saved, RestoreWait::patient);
        if (!restored.written) {
            // Owed, not lost: the text is good, and the clipboard comes back on a later try.
            m_pending = Pending { std::move(saved), sequence_copied };
            return copied;
        }
        if (!copied)
            return copied;
        if (!restored.status)
            return std::unexpected(std::move(restored.status).error());
        return copied;
    }

    // One more try at a restore that found the clipboard busy; nothing when none is owed.
    void retry_restore()
    {
        if (!m_pending)
            return;
        if (m_steps.sequence_number() != m_pending->sequence) {
            m_pending.reset();
            return;
        }
        if (m_steps.restore(m_pending->snapshot, RestoreWait::once).written)
            m_pending.reset();
    }

    bool restore_pending() const { return m_pending.has_value(); }

private:
    struct Pending {
        Snapshot snapshot;
        // The clipboard's sequence number after our own copy: any other value means someone else wrote.
        std::uint32_t sequence = 0;
    };

    CopyCaptureSteps<Snapshot> m_steps;
    std::optional<Pending> m_pending;
};

} // namespace vexilo
