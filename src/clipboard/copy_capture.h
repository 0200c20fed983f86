#pragma once
// The order of a selection capture by synthetic copy, independent of the system calls behind each step.
//
// save the clipboard -> note its sequence number -> send Ctrl+C -> wait for the text -> put the clipboard
// back. The user's clipboard is never left damaged:
// - while the clipboard's owner or the window in front is not responding, nothing is tried: the snapshot
//   would wait on the owner to render its formats, and a hung application answers the keystroke long
//   after the restore;
// - when the saved snapshot cannot give back everything the clipboard holds, no copy is attempted;
// - when the sequence number is unchanged after the wait, nothing was written, so nothing is put back;
// - when the user pressed a key that can copy, or picked from a context menu, during the wait and the
//   clipboard was written, the write may be their own copy (their own Ctrl+C goes to the same window as
//   ours): it is kept, the snapshot is dropped and no text is taken from it. A plain click is no copy: the
//   clipboard is put back and the text taken as always;
// - otherwise the snapshot is restored, also when the wait failed;
// - a restore that cannot get at the clipboard (another program holds it open) keeps the snapshot and is
//   tried again by follow_up(), until it gets through or newer contents arrive: a write by anyone but the
//   process the keystroke went to, or by it after the user's own input. A further write of that process
//   without the user's input (a late answer, or a copy in several steps) leaves the restore owed. No new
//   copy is made while a restore is still owed, since its snapshot would save our own copied text.
// - an application may answer the keystroke after the wait, or write the clipboard once more after our
//   restore: for late_copy_watch after the copy (or after an owed restore got through) follow_up() puts
//   the snapshot back again when the clipboard was written by the process the keystroke went to. Not
//   when the user pressed a key that can copy or picked from a context menu since the keystroke (the write
//   may be their own copy, by Ctrl+C or the menu's Copy), nor when another program wrote: those contents
//   are newer than the snapshot.
// - at the end of the run finish() gives the last restore the patience of one right after a copy: a
//   restore is owed only because the clipboard was busy, so it is likely still busy then.
// Portable; one thread, which capture() blocks for the length of the wait. follow_up() never waits for a
// busy clipboard: the caller runs it on every poll.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "src/base/error.h"
#include "src/clipboard/copy_wait.h"

namespace vexilo {

// How long after a copy a write by the application it went to is taken for a late answer.
inline constexpr std::chrono::milliseconds late_copy_watch { 1000 };

// How long a restore waits for a busy clipboard: patient_restore_wait right after the copy and at the end
// of the run, a single try on the later polls, which come again soon.
enum class RestoreWait { patient, once };
inline constexpr std::chrono::milliseconds patient_restore_wait { 1000 };

// The longest capture() and the finish() after it wait for the application and the clipboard: the whole
// copy wait, a patient restore that finds the clipboard busy throughout, and the patient last try. The
// clipboard's openings for the snapshot and the reads, and the formats' data, come on top.
inline constexpr std::chrono::milliseconds copy_capture_longest_wait = copy_wait_timeout + 2 * patient_restore_wait;

struct RestoreOutcome {
    // The clipboard was emptied and the saved formats handed to it. False when the clipboard could not be
    // opened or emptied, or took none of the formats.
    bool written = false;
    // The clipboard was opened and emptied, also by a restore that is not written: the sequence number
    // then moved for our own write, which is no newer contents of anyone's.
    bool emptied = false;
    // The first failure: opening or emptying, or else a format that could not be set (the others were
    // still set).
    Status status;
};

// Snapshot must be movable and answer keeps_everything(). A restore leaves the snapshot whole, so that it
// can be put back once more.
template <typename Snapshot>
struct CopyCaptureSteps {
    // The clipboard's owner or the window the keystroke would go to is not responding.
    std::function<bool()> hung_window_in_the_way;
    std::function<Result<Snapshot>()> snapshot;
    std::function<std::uint32_t()> sequence_number;
    // The process of the window the keystroke goes to, and of the clipboard's owner; 0 for none.
    std::function<std::uint32_t()> copy_target_process;
    std::function<std::uint32_t()> clipboard_owner_process;
    // A count of the user's own input that can copy: picks from a context menu and the keys that can (not
    // injected keys, not plain typing, not plain clicks); empty when not known.
    std::function<std::uint64_t()> user_input_count;
    std::function<Status()> send_keystroke;
    std::function<Result<CopiedText>(std::uint32_t sequence_before)> wait_for_text;
    std::function<RestoreOutcome(const Snapshot&, RestoreWait)> restore;
    std::function<std::chrono::steady_clock::time_point()> now;
};

template <typename Snapshot>
class CopyCapture {
public:
    explicit CopyCapture(CopyCaptureSteps<Snapshot> steps) : m_steps(std::move(steps)) {}

    // The copied text, or absent when none arrived or no copy was made.
    Result<CopiedText> capture()
    {
        follow_up();
        if (restore_pending())
            return CopiedText {};
        if (m_steps.hung_window_in_the_way())
            return CopiedText {};

        Snapshot saved = VX_TRY(m_steps.snapshot());
        // Copying over what cannot be put back would lose it: leave the clipboard alone instead.
        if (!saved.keeps_everything())
            return CopiedText {};

        // A new copy ends the watch over the last one.
        m_kept.reset();
        const std::uint32_t target = m_steps.copy_target_process();
        const std::uint64_t input = user_input_count();
        const std::uint32_t sequence_before = m_steps.sequence_number();
        if (Status sent = m_steps.send_keystroke(); !sent) {
            // Part of the keystroke may have gone in.
            keep(std::move(saved), sequence_before, target, input);
            return std::unexpected(std::move(sent).error().context("failed to send Ctrl+C"));
        }

        Result<CopiedText> copied = m_steps.wait_for_text(sequence_before);
        const std::uint32_t sequence_copied = m_steps.sequence_number();
        // Nothing was written: the clipboard is still the user's own, unless the answer comes late.
        if (sequence_copied == sequence_before) {
            keep(std::move(saved), sequence_copied, target, input);
            return copied;
        }
        // The user pressed a key that can copy or picked from a context menu during the wait: the write may be
        // their own copy (their Ctrl+C goes to the same window as ours), newer than the snapshot, and the text
        // theirs, not the selection.
        if (user_input_count() != input) {
            if (!copied)
                return copied;
            return CopiedText {};
        }

        RestoreOutcome restored = m_steps.restore(saved, RestoreWait::patient);
        if (!restored.written) {
            // Owed, not lost: the text is good, and the clipboard comes back on a later try.
            keep(std::move(saved), sequence_after(restored, sequence_copied), target, input);
            m_kept->restore_owed = true;
            return copied;
        }
        keep(std::move(saved), m_steps.sequence_number(), target, input);
        if (!copied)
            return copied;
        if (!restored.status)
            return std::unexpected(std::move(restored.status).error());
        return copied;
    }

    // One more try at a restore that found the clipboard busy, and the watch for a late answer; nothing
    // when neither is due. With RestoreWait::once it never waits for a busy clipboard.
    void follow_up(RestoreWait wait = RestoreWait::once)
    {
        if (!m_kept)
            return;
        const std::uint32_t sequence = m_steps.sequence_number();
        if (m_kept->restore_owed) {
            if (sequence != m_kept->sequence) {
                if (!written_by_target_alone()) {
                    m_kept.reset();
                    return;
                }
                // Still the answer to our keystroke: the restore is owed over this write too.
                m_kept->sequence = sequence;
            }
            const RestoreOutcome restored = m_steps.restore(m_kept->snapshot, wait);
            if (!restored.written) {
                m_kept->sequence = sequence_after(restored, m_kept->sequence);
                return;
            }
            m_kept->restore_owed = false;
            m_kept->sequence = m_steps.sequence_number();
            m_kept->watch_until = m_steps.now() + late_copy_watch;
            return;
        }
        if (m_steps.now() >= m_kept->watch_until) {
            m_kept.reset();
            return;
        }
        if (sequence == m_kept->sequence)
            return;
        if (!written_by_target_alone()) {
            m_kept.reset();
            return;
        }
        if (const RestoreOutcome restored = m_steps.restore(m_kept->snapshot, wait); !restored.written) {
            // The application still holds the clipboard: owed, like a restore right after the copy.
            m_kept->restore_owed = true;
            m_kept->sequence = sequence_after(restored, sequence);
            return;
        }
        m_kept->sequence = m_steps.sequence_number();
    }

    // The run is ending: a restore still owed, or one that a late answer calls for, gets its last try,
    // with the patience of a restore right after a copy. Nothing is kept afterwards.
    void finish()
    {
        follow_up(RestoreWait::patient);
        m_kept.reset();
    }

    bool restore_pending() const { return m_kept && m_kept->restore_owed; }
    // A snapshot is kept: a restore is owed or a late answer is watched for.
    bool watching() const { return m_kept.has_value(); }

private:
    struct Kept {
        Snapshot snapshot;
        // The clipboard's sequence number when it last held the user's contents, or (while a restore is
        // owed) our copy: any other value means someone wrote since.
        std::uint32_t sequence = 0;
        bool restore_owed = false;
        std::chrono::steady_clock::time_point watch_until;
        std::uint32_t target = 0;
        std::uint64_t input = 0;
    };

    std::uint64_t user_input_count() const { return m_steps.user_input_count ? m_steps.user_input_count() : 0; }

    // The clipboard was last written by the process the keystroke went to, and the user gave no input of
    // their own since the keystroke: our copy's answer, not newer contents.
    bool written_by_target_alone() const
    {
        return m_kept->target != 0 && m_steps.clipboard_owner_process() == m_kept->target &&
            user_input_count() == m_kept->input;
    }

    // The sequence number to watch after a restore that was not written: a restore that emptied the
    // clipboard moved it itself, and taking that for someone's newer write would drop the owed restore and
    // leave the user's clipboard empty.
    std::uint32_t sequence_after(const RestoreOutcome& restored, std::uint32_t sequence) const
    {
        return restored.emptied ? m_steps.sequence_number() : sequence;
    }

    void keep(Snapshot saved, std::uint32_t sequence, std::uint32_t target, std::uint64_t input)
    {
        m_kept = Kept { std::move(saved), sequence, false, m_steps.now() + late_copy_watch, target, input };
    }

    CopyCaptureSteps<Snapshot> m_steps;
    std::optional<Kept> m_kept;
};

} // namespace vexilo
