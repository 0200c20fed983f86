#include "src/clipboard/selection_copy_win32.h"

#include "src/base/system_error.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/clipboard_reading.h"
#include "src/clipboard/win32/copy_keystroke.h"
#include "src/win32/owners.h"
#include "src/win32/window_queries.h"

namespace vexilo {
namespace {

static_assert(clipboard_restore_patience == patient_restore_wait);

std::uint32_t clipboard_sequence_number() { return GetClipboardSequenceNumber(); }

std::uint32_t process_of(HWND window)
{
    if (window == nullptr)
        return 0;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// The clipboard is written for a hidden message-only window of this thread, which lives only while the
// restore has the clipboard open. Once it is gone the clipboard keeps the data with no owner, so no other
// program ever waits for this thread, which pumps no messages, to answer an owner's messages.
RestoreOutcome restore_for_own_window(const ClipboardSnapshot& snapshot, RestoreWait wait,
                                      SetClipboardDataFunction set_data)
{
    const UniqueWindow owner(
        CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr));
    // Nothing is touched without an owner (restore_clipboard); the restore stays owed.
    if (!owner)
        return { false, false, std::unexpected(last_win32_error("failed to create clipboard owner window")) };
    const auto patience = wait == RestoreWait::patient ? clipboard_restore_patience : std::chrono::milliseconds(0);
    return restore_clipboard(snapshot, owner.get(), patience, set_data);
}

CopyCaptureSteps<ClipboardSnapshot> copy_steps(std::function<std::uint64_t()> user_input_count,
                                               SetClipboardDataFunction set_data)
{
    CopyCaptureSteps<ClipboardSnapshot> steps;
    // The keystroke goes to the foreground window.
    steps.hung_window_in_the_way = [] {
        return is_hung_window(GetClipboardOwner()) || is_hung_window(GetForegroundWindow());
    };
    steps.snapshot = snapshot_clipboard;
    steps.sequence_number = clipboard_sequence_number;
    steps.copy_target_process = [] { return process_of(GetForegroundWindow()); };
    steps.clipboard_owner_process = [] { return process_of(GetClipboardOwner()); };
    steps.user_input_count = std::move(user_input_count);
    steps.send_keystroke = [] { return send_copy_keystroke(); };
    steps.wait_for_text = [](std::uint32_t sequence_before) { return wait_for_copied_text(sequence_before); };
    steps.restore = [set_data](const ClipboardSnapshot& snapshot, RestoreWait wait) {
        return restore_for_own_window(snapshot, wait, set_data);
    };
    steps.now = [] { return std::chrono::steady_clock::now(); };
    return steps;
}

} // namespace

Result<CopiedText> wait_for_copied_text(std::uint32_t sequence_before)
{
    CopyWaitOps ops;
    ops.sequence_number = clipboard_sequence_number;
    ops.read_text = read_clipboard_text;
    return wait_for_copied_text(sequence_before, ops);
}

SelectionCopier::SelectionCopier(std::function<std::uint64_t()> user_input_count, SetClipboardDataFunction set_data)
    : m_capture(copy_steps(std::move(user_input_count), set_data))
{
}

Result<CopiedText> SelectionCopier::capture() { return m_capture.capture(); }

void SelectionCopier::follow_up() { m_capture.follow_up(); }

void SelectionCopier::finish() { m_capture.finish(); }

bool SelectionCopier::restore_pending() const { return m_capture.restore_pending(); }

bool SelectionCopier::watching() const { return m_capture.watching(); }

} // namespace vexilo
