#pragma once
// Capturing the selection of the foreground application by a synthetic Ctrl+C.
//
// A SelectionCopier saves the clipboard, sends Ctrl+C unless the last look right before it finds the user
// at work since the gesture's baseline (Shift, Ctrl, Alt or a Windows key down by GetAsyncKeyState, another
// key the keyboard hook saw go down since and not come up, a copy of theirs or a mouse press since, another
// window in front), waits up to 1.2 s for the text of the application the keystroke went to, and puts the
// saved clipboard back (see copy_capture.h for how the
// user's clipboard is kept whole, and copy_wait.h for how another program's write is told apart). The
// restore opens the clipboard for an owner window, since the system may refuse SetClipboardData after
// EmptyClipboard on a clipboard opened without one: a hidden message-only window of the calling thread, or
// for a screenshot the window of a thread that renders it late (clipboard_restorer.h). A restore that finds
// the clipboard busy for about a second is owed and tried again by follow_up(), which also puts the
// snapshot back once more when the application answers the keystroke late (see copy_capture.h); the
// restored contents carry the markers that keep them out of the clipboard history and the cloud clipboard
// (restore_clipboard).
// Windows only (defined in selection_copy_win32.cpp). One thread; capture() blocks it for up to about
// 1.2 s plus the time to open, read and restore the clipboard.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "src/base/error.h"
#include "src/clipboard/copy_capture.h"
#include "src/clipboard/copy_wait.h"
#include "src/clipboard/win32/clipboard_restorer.h"
#include "src/clipboard/win32/clipboard_snapshot.h"

namespace vexilo {

// What the user does, as the input hooks count it (input_counters.h); an empty count is not known.
struct UserInputCounts {
    // The keys that copy and the picks from a menu: such input after the keystroke means a write may be
    // the user's own copy.
    std::function<std::uint64_t()> copies {};
    // Clicks and keys, modifiers alone not among them: such input after the copy's answer was put back
    // makes the next write the user's.
    std::function<std::uint64_t()> actions {};
    // Presses of any mouse button: one after the gesture may have brought another window to the front.
    std::function<std::uint64_t()> mouse_presses {};
    // The mark of the keys pressed so far, and whether a key went down since a mark and is still down
    // (keys_down.h): such a key would meet the keystroke.
    std::function<std::uint64_t()> key_press_mark {};
    std::function<bool(std::uint64_t mark)> key_pressed_since {};
    // Told right before the keystroke goes out, and once the wait for its answer is over (at once when it
    // could not be sent). In between, a key that copies injected without our mark and with no real key or
    // mouse press of the user's since is our keystroke forwarded by a key remapper or hotkey script that
    // takes Ctrl+C: the copies above leave it out.
    std::function<void()> keystroke_going_out {};
    std::function<void()> keystroke_wait_over {};
};

class SelectionCopier {
public:
    // set_data replaces SetClipboardData in tests.
    explicit SelectionCopier(UserInputCounts user_input = {}, SetClipboardDataFunction set_data = &SetClipboardData);
    SelectionCopier(const SelectionCopier&) = delete;
    SelectionCopier& operator=(const SelectionCopier&) = delete;

    // The copied selection, trimmed and never empty; absent when no text arrived, or when no copy was
    // tried: the clipboard's owner or the window in front is not responding, the clipboard holds something
    // that could not have been put back, an earlier restore is still owed, or the last look found the user
    // at work since the baseline (one of its own, noted at its start, when none is given).
    Result<CopiedText> capture(std::optional<CopyBaseline> baseline = std::nullopt);
    // The gesture ended in the window: the baseline of its capture (CopyCapture::note_baseline).
    CopyBaseline note_baseline(std::optional<WindowHandle> window) const;
    // Tries an owed restore once more and puts the snapshot back after a late answer, without waiting for
    // a busy clipboard; for every poll.
    void follow_up();
    // The run is ending: the last try of an owed restore, or of one a late answer calls for, waits for a
    // busy clipboard like the restore right after a copy, and is made at once; a screenshot left to
    // delayed rendering gets its data. Nothing is kept afterwards.
    void finish();
    bool restore_pending() const;
    // A snapshot is still kept: a restore is owed, or a late answer is watched for.
    bool watching() const;

private:
    std::shared_ptr<ClipboardRestorer> m_restorer;
    CopyCapture<ClipboardSnapshot> m_capture;
};

// The copy's steps against the system clipboard, keyboard and clock, restoring through the restorer; the
// copier's own, and for tests that put something between them.
CopyCaptureSteps<ClipboardSnapshot> system_copy_steps(UserInputCounts user_input,
                                                      const std::shared_ptr<ClipboardRestorer>& restorer);

} // namespace vexilo
