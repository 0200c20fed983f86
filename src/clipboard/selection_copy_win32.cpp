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

CopyCaptureSteps<ClipboardSnapshot> copy_steps(std::function<std::uint64_t()> user_input_count,
                                               const std::shared_ptr<ClipboardRestorer>& restorer)
{
    CopyCaptureSteps<ClipboardSnapshot> steps;
    // The keystroke goes to the foreground window.
    steps.hung_window_in_the_way = [] {
        return is_hung_window(GetClipboardOwner()) || is_hung_window(GetForegroundWindow());
    };
    // What the copier put back itself is taken from its own memory, not copied out again.
    steps.snapshot = [restorer] { return snapshot_clipboard(restorer->held_formats()); };
    steps.sequence_number = clipboard_sequence_number;
    steps.copy_target_process = [] { return process_of(GetForegroundWindow()); };
    // Our own owner window's contents are our restore, never an application's answer.
    steps.clipboard_owner_process = [restorer] {
        const HWND owner = GetClipboardOwner();
        return restorer->is_own_window(owner) ? 0 : process_of(owner);
    };
    steps.user_input_count = std::move(user_input_count);
    steps.send_keystroke = [] { return send_copy_keystroke(); };
    steps.wait_for_text = [](std::uint32_t sequence_before) { return wait_for_copied_text(sequence_before); };
    steps.restore = [restorer](const ClipboardSnapshot& snapshot, RestoreWait wait) {
        return restorer->restore(snapshot, wait);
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
    : m_restorer(std::make_shared<ClipboardRestorer>(set_data)),
      m_capture(copy_steps(std::move(user_input_count), m_restorer))
{
}

Result<CopiedText> SelectionCopier::capture() { return m_capture.capture(); }

void SelectionCopier::follow_up() { m_capture.follow_up(); }

void SelectionCopier::finish()
{
    m_restorer->start_finishing();
    m_capture.finish();
    m_restorer->finish_delayed();
}

bool SelectionCopier::restore_pending() const { return m_capture.restore_pending(); }

bool SelectionCopier::watching() const { return m_capture.watching(); }

} // namespace vexilo
