#pragma once
// The order of a selection capture by synthetic copy, independent of the system calls behind each step.
//
// save the clipboard (noting its sequence number under the same opening) -> note the process the keystroke
// goes to -> note what the user has done so far and the window in front (unless the caller noted that
// baseline earlier, at the end of the gesture whose selection is copied: note_baseline()) -> check the
// sequence number -> the last look -> send Ctrl+C (which ends the watch over the last copy) -> wait for the
// text -> put the clipboard back. The user's clipboard is never left damaged, nor their selection typed
// over, nor the keystroke sent to another window:
// - while the clipboard's owner or the window in front is not responding, nothing is tried: the snapshot
//   would wait on the owner to render its formats, and a hung application answers the keystroke long
//   after the restore;
// - when the saved snapshot cannot give back everything the clipboard holds, no copy is attempted;
// - when the sequence number is unchanged after the wait, nothing was written, so nothing is put back;
// - the answer is a write of the target, the process of the window in front before the keystroke or of
//   its focus window, or of a writer with no owner window, which cannot be told apart (copy_wait.h).
//   Another program's write during the wait (a password manager's Copy) is newer than the snapshot: it
//   stays, no text is taken, nothing is put back and the snapshot is dropped, which ends the watch: a
//   late answer of the target over it is not undone, since putting a secret back ourselves would make it
//   ours and outlive the writer's own clearing of it. A write after the snapshot but before the keystroke
//   is newer too: then no keystroke is sent;
// - the last look, right before the keystroke, sends none and drops the snapshot when the user holds Shift,
//   Ctrl, Alt or a Windows key (by the system's key state), or another key the hook saw go down since the
//   baseline and not come up (a key stuck down since before it, whose release never came, holds nothing
//   back; the IME keys never do), or input that copies was counted since the baseline (a key that copies
//   pressed and released, a menu pick), or a mouse button was pressed since, or the window in front is no
//   longer the baseline's. Nothing was written, so nothing is owed, and the watch over the last copy goes
//   on. A held key meets the keystroke: its Ctrl up releases the user's Ctrl, and the C they press next
//   types over the selection; with their Alt it is Ctrl+Alt+C, a character on some layouts; with Shift
//   another shortcut; a held letter repeats as a Ctrl chord. The write a key that copies or a menu pick
//   brings is the user's. A click may have brought another window to the front (a console, where Ctrl+C
//   interrupts its program). SendInput puts the keystroke's four events into the input stream together,
//   none of the user's among them, so only input in the microseconds between the look and the keystroke
//   can still meet it;
// - when the user pressed a key that copies (Ctrl+C, Ctrl+X, Ctrl+Insert, Shift+Delete, Print Screen) or
//   picked from a menu during the wait and the clipboard was written, the write may be their own copy
//   (their Ctrl+C goes to the same window as ours): it is kept, the snapshot is dropped and no text is
//   taken from it. A key that copies which a key remapper sends in place of our keystroke is ours
//   (input_counters.h). Nothing else the user does is a copy of theirs (a plain click, a layout switch,
//   Alt+Tab, Ctrl+B, a modifier alone): the clipboard is put back and the text taken as always, and a copy
//   by a chord outside that list is undone like any other write of the target;
// - otherwise the snapshot is restored, also when the wait failed;
// - every restore is told the sequence number of the contents it may write over, and leaves newer ones
//   alone;
// - a restore that cannot get at the clipboard (another program holds it open) keeps the snapshot and is
//   tried again by follow_up(), until it gets through or newer contents arrive: a write by anyone but the
//   target, or by it after the user's key that copies or menu pick. A further write of the target without
//   those (a late answer, or a copy in several steps) leaves the restore owed. No new copy is made while a
//   restore is still owed, since its snapshot would save our own copied text.
// - an application may answer the keystroke after the wait, or write the clipboard once more after our
//   restore: for late_copy_watch after the copy (or after an owed restore got through) follow_up() puts
//   the snapshot back again when the target wrote the clipboard. Not when the user pressed a key that
//   copies or picked from a menu since the keystroke (the write may be their own copy), nor when another
//   program wrote (those contents are newer than the snapshot), nor, once the text was read and the
//   clipboard put back, after a click or a key of the user's (not a modifier alone, not a Shift tap): the
//   write is then the user's own next copy, by a toolbar's Copy button, say. A click or key while a
//   restore is still owed, or after a wait that got no text, makes no write the user's.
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
#include "src/model/engine_clock.h"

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

// What the user had done when the gesture whose selection is copied ended, and the window it was made in:
// the last look before the keystroke measures against it.
struct CopyBaseline {
    std::uint64_t copies = 0;        // the user's input that copies
    std::uint64_t mouse_presses = 0; // presses of any mouse button
    std::uint64_t key_press_mark = 0;
    std::optional<WindowHandle> window; // the only window the keystroke may go to
};

struct RestoreOutcome {
    // The clipboard was emptied and the saved formats handed to it. False when the clipboard could not be
    // opened or emptied, or took none of the formats.
    bool written = false;
    // The clipboard was opened and emptied, also by a restore that is not written: the sequence number
    // then moved for our own write, which is no newer contents of anyone's.
    bool emptied = false;
    // The first failure: opening or emptying, or else a format that could not be set (the others were
    // still set).
    Status status {};
    // The clipboard was written since the sequence number the restore was given: it was left alone.
    bool newer_contents = false;
    // When emptied: the sequence number after the restore's own writes, read before it let go of the
    // clipboard.
    std::uint32_t sequence = 0;
};

// Snapshot must be movable and answer keeps_everything() and sequence_number() (the clipboard's, read
// while the snapshot had it open). A restore leaves the snapshot whole, so that it can be put back once
// more.
template <typename Snapshot>
struct CopyCaptureSteps {
    // The clipboard's owner or the window the keystroke would go to is not responding.
    std::function<bool()> hung_window_in_the_way;
    std::function<Result<Snapshot>()> snapshot;
    std::function<std::uint32_t()> sequence_number;
    // The processes the keystroke would go to now.
    std::function<CopyTarget()> copy_target;
    // The process of the clipboard's owner window; 0 for none, and for the copier's own.
    std::function<std::uint32_t()> clipboard_writer;
    // A count of the user's own input that copies: the keys that copy and picks from a menu (keys another
    // program injects included, the copier's own marked keystroke not, nor the keys a key remapper sends
    // in its place while the answer is awaited); empty when not known.
    std::function<std::uint64_t()> user_copy_count;
    // A count of the user's clicks and keys, modifiers alone not among them; empty when not known.
    std::function<std::uint64_t()> user_action_count;
    // A count of the user's presses of any mouse button; empty when not known.
    std::function<std::uint64_t()> user_mouse_press_count;
    // Whether the user holds Shift, Ctrl, Alt or a Windows key now, by the system's key state; asked right
    // before the keystroke. Empty when not known.
    std::function<bool()> modifiers_held;
    // A mark of the keys pressed so far, and whether a key went down since a mark and is still down, by the
    // keyboard hook (keys whose release never comes, pressed before the mark, not among them). Empty when
    // not known.
    std::function<std::uint64_t()> key_press_mark;
    std::function<bool(std::uint64_t mark)> key_pressed_since;
    // The window in front now; empty when not known.
    std::function<std::optional<WindowHandle>()> foreground_window;
    std::function<Status()> send_keystroke;
    std::function<Result<CopyAnswer>(std::uint32_t sequence_before, const CopyTarget& target)> wait_for_text;
    // Writes the snapshot back unless the clipboard's sequence number is no longer the one given.
    std::function<RestoreOutcome(const Snapshot&, RestoreWait, std::uint32_t expected_sequence)> restore;
    std::function<std::chrono::steady_clock::time_point()> now;
};

template <typename Snapshot>
class CopyCapture {
public:
    explicit CopyCapture(CopyCaptureSteps<Snapshot> steps) : m_steps(std::move(steps)) {}

    // The gesture whose selection is to be copied ended in the window: what the user does from now on is
    // measured by the last look of the capture() given this baseline. The read comes later (a delay, the
    // wait for released modifiers, UI Automation asked about the focus): a Ctrl+C of the user's meanwhile,
    // which a slow application may answer only after the snapshot, stops the keystroke and its write stays
    // theirs, and so does a key pressed or a click made meanwhile.
    CopyBaseline note_baseline(std::optional<WindowHandle> window) const
    {
        return CopyBaseline { user_copy_count(), user_mouse_press_count(), key_press_mark(), window };
    }

    // The copied text, or absent when none arrived or no copy was made. Without a baseline, it notes its
    // own, with the window in front, before it checks the sequence number.
    Result<CopiedText> capture(std::optional<CopyBaseline> noted = std::nullopt)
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

        // Read under the snapshot's own opening: a write after it is newer than the snapshot.
        const std::uint32_t sequence_before = saved.sequence_number();
        const CopyTarget target = m_steps.copy_target();
        const CopyBaseline baseline = noted ? *noted : note_baseline(foreground_window());
        const std::uint64_t copies = baseline.copies;
        // Written since the snapshot: those contents are newer, and the copy's answer would write over them.
        if (m_steps.sequence_number() != sequence_before)
            return CopiedText {};
        // The last look, right before the keystroke. Nothing was sent: a late answer to the last copy is
        // still watched for.
        if (user_input_since(baseline))
            return CopiedText {};
        // A new copy ends the watch over the last one.
        m_kept.reset();
        if (Status sent = m_steps.send_keystroke(); !sent) {
            // Part of the keystroke may have gone in.
            keep(std::move(saved), sequence_before, target, copies);
            return std::unexpected(std::move(sent).error().context("failed to send Ctrl+C"));
        }

        Result<CopyAnswer> answer = m_steps.wait_for_text(sequence_before, target);
        // Nothing was written: the clipboard is still the user's own, unless the answer comes late.
        if (m_steps.sequence_number() == sequence_before) {
            keep(std::move(saved), sequence_before, target, copies);
            if (!answer)
                return std::unexpected(answer.error());
            return answer->text;
        }
        // The user pressed a key that copies or picked from a menu during the wait: the write may be their
        // own copy (their Ctrl+C goes to the same window as ours), newer than the snapshot, and the text
        // theirs, not the selection.
        if (user_copy_count() != copies) {
            if (!answer)
                return std::unexpected(answer.error());
            return CopiedText {};
        }
        if (answer && answer->another_writer)
            return CopiedText {};

        // The answer's own look tells the contents the restore may write over; without one the writer is
        // asked now.
        const std::uint32_t answered = answer && answer->sequence != 0 ? answer->sequence : sequence_before;
        keep(std::move(saved), answered, target, copies);
        m_kept->restore_owed = true;
        m_kept->text_read = answer && answer->text;
        const std::optional<RestoreOutcome> restored = restore_owed(RestoreWait::patient, Writers::with_no_window);
        if (!answer)
            return std::unexpected(answer.error());
        if (restored && restored->written && !restored->status)
            return std::unexpected(restored->status.error());
        // Owed, not lost: the text is good, and the clipboard comes back on a later try. Or newer contents
        // came after the answer: they stay, and the text is still the selection.
        return std::move(answer->text);
    }

    // One more try at a restore that found the clipboard busy, and the watch for a late answer; nothing
    // when neither is due. With RestoreWait::once it never waits for a busy clipboard.
    void follow_up(RestoreWait wait = RestoreWait::once)
    {
        if (!m_kept)
            return;
        if (m_kept->restore_owed) {
            (void)restore_owed(wait, Writers::target_alone);
            return;
        }
        if (m_steps.now() >= m_kept->watch_until) {
            m_kept.reset();
            return;
        }
        const std::uint32_t sequence = m_steps.sequence_number();
        if (sequence == m_kept->sequence)
            return;
        if (!written_by_target_alone(Writers::target_alone)) {
            m_kept.reset();
            return;
        }
        const RestoreOutcome restored = m_steps.restore(m_kept->snapshot, wait, sequence);
        if (restored.written) {
            m_kept->sequence = restored.sequence;
            return;
        }
        // Written once more since: looked at on the next poll.
        if (restored.newer_contents)
            return;
        // The application still holds the clipboard: owed, like a restore right after the copy.
        m_kept->restore_owed = true;
        m_kept->sequence = sequence_after(restored, sequence);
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
        // The clipboard's sequence number when it last held the contents to keep, or (while a restore is
        // owed) the target's answer: any other value means someone wrote since.
        std::uint32_t sequence = 0;
        bool restore_owed = false;
        std::chrono::steady_clock::time_point watch_until;
        CopyTarget target;
        // The user's keys that copy and menu picks up to the keystroke.
        std::uint64_t copies = 0;
        // The copy's text was read; once its restore was written, the user's clicks and keys count.
        bool text_read = false;
        bool answered = false;
        std::uint64_t actions = 0; // the user's clicks and keys up to that restore
    };

    // Whose writes the restore may go over: right after the wait a writer of no window may be the answer,
    // as the wait takes its text; later only the target's writes are.
    enum class Writers { target_alone, with_no_window };

    std::uint64_t user_copy_count() const { return m_steps.user_copy_count ? m_steps.user_copy_count() : 0; }
    std::uint64_t user_action_count() const { return m_steps.user_action_count ? m_steps.user_action_count() : 0; }
    std::uint64_t user_mouse_press_count() const
    {
        return m_steps.user_mouse_press_count ? m_steps.user_mouse_press_count() : 0;
    }
    std::uint64_t key_press_mark() const { return m_steps.key_press_mark ? m_steps.key_press_mark() : 0; }
    std::optional<WindowHandle> foreground_window() const
    {
        return m_steps.foreground_window ? m_steps.foreground_window() : std::nullopt;
    }

    // What would meet the keystroke or make the write it brings the user's: a modifier held, a key pressed
    // since the baseline and still down, input that copies or a mouse press since, another window in front.
    bool user_input_since(const CopyBaseline& baseline) const
    {
        if (m_steps.modifiers_held && m_steps.modifiers_held())
            return true;
        if (m_steps.key_pressed_since && m_steps.key_pressed_since(baseline.key_press_mark))
            return true;
        if (user_copy_count() != baseline.copies || user_mouse_press_count() != baseline.mouse_presses)
            return true;
        return m_steps.foreground_window && m_steps.foreground_window() != baseline.window;
    }

    // The clipboard was last written by the target, the user pressed no key that copies and picked from no
    // menu since the keystroke, and gave no click or key since the answer was read and put back: our
    // copy's answer, not newer contents.
    bool written_by_target_alone(Writers writers) const
    {
        const std::uint32_t writer = m_steps.clipboard_writer();
        const bool by_target = m_kept->target.is(writer) || (writers == Writers::with_no_window && writer == 0);
        if (!by_target || user_copy_count() != m_kept->copies)
            return false;
        return !m_kept->answered || user_action_count() == m_kept->actions;
    }

    // The owed restore, over the target's writes since; nothing once newer contents came. The outcome of
    // the restore when one was tried.
    std::optional<RestoreOutcome> restore_owed(RestoreWait wait, Writers writers)
    {
        const std::uint32_t sequence = m_steps.sequence_number();
        if (sequence != m_kept->sequence) {
            if (!written_by_target_alone(writers)) {
                m_kept.reset();
                return std::nullopt;
            }
            // Still the answer to our keystroke: the restore is owed over this write too.
            m_kept->sequence = sequence;
        }
        RestoreOutcome restored = m_steps.restore(m_kept->snapshot, wait, m_kept->sequence);
        if (restored.written) {
            m_kept->restore_owed = false;
            m_kept->sequence = restored.sequence;
            m_kept->watch_until = m_steps.now() + late_copy_watch;
            m_kept->answered = m_kept->text_read;
            m_kept->actions = user_action_count();
        } else if (!restored.newer_contents) {
            m_kept->sequence = sequence_after(restored, m_kept->sequence);
        }
        return restored;
    }

    // The sequence number to watch after a restore that was not written: a restore that emptied the
    // clipboard moved it itself, and taking that for someone's newer write would drop the owed restore and
    // leave the user's clipboard empty.
    static std::uint32_t sequence_after(const RestoreOutcome& restored, std::uint32_t sequence)
    {
        return restored.emptied ? restored.sequence : sequence;
    }

    void keep(Snapshot saved, std::uint32_t sequence, const CopyTarget& target, std::uint64_t copies)
    {
        m_kept = Kept { std::move(saved), sequence, false, m_steps.now() + late_copy_watch, target, copies };
    }

    CopyCaptureSteps<Snapshot> m_steps;
    std::optional<Kept> m_kept;
};

} // namespace vexilo
