#pragma once
// The order of a selection capture by synthetic copy, independent of the system calls behind each step.
//
// save the clipboard -> note its sequence number -> send Ctrl+C -> wait for the text -> put the clipboard
// back. The user's clipboard is never left damaged:
// - when the saved snapshot cannot give back everything the clipboard holds, no copy is attempted;
// - when the sequence number is unchanged after the wait, nothing was written, so nothing is put back;
// - otherwise the snapshot is restored, also when the wait failed.
// Portable; runs on the calling thread and blocks it for the length of the wait.

#include <cstdint>
#include <functional>
#include <utility>

#include "src/base/error.h"
#include "src/clipboard/copy_wait.h"

namespace vexilo {

// Snapshot must be movable and answer keeps_everything().
template <typename Snapshot>
struct CopyCaptureSteps {
    std::function<Result<Snapshot>()> snapshot;
    std::function<std::uint32_t()> sequence_number;
    std::function<Status()> send_keystroke;
    std::function<Result<CopiedText>(std::uint32_t sequence_before)> wait_for_text;
    std::function<Status(Snapshot)> restore;
};

template <typename Snapshot>
Result<CopiedText> run_copy_capture(const CopyCaptureSteps<Snapshot>& steps)
{
    Snapshot saved = VX_TRY(steps.snapshot());
    // Copying over what cannot be put back would lose it: leave the clipboard alone instead.
    if (!saved.keeps_everything())
        return CopiedText {};

    const std::uint32_t sequence_before = steps.sequence_number();
    VX_TRY_CONTEXT(steps.send_keystroke(), "failed to send Ctrl+C");

    Result<CopiedText> copied = steps.wait_for_text(sequence_before);
    // Nothing was written: the clipboard is still the user's own.
    if (steps.sequence_number() == sequence_before)
        return copied;

    Status restored = steps.restore(std::move(saved));
    if (!copied)
        return copied;
    if (!restored)
        return std::unexpected(std::move(restored).error());
    return copied;
}

} // namespace vexilo
