#include "src/clipboard/selection_copy.h"

#include <windows.h>

#include "src/clipboard/copy_capture.h"
#include "src/clipboard/win32/clipboard_reading.h"
#include "src/clipboard/win32/clipboard_snapshot.h"
#include "src/clipboard/win32/copy_keystroke.h"

namespace vexilo {
namespace {

std::uint32_t clipboard_sequence_number() { return GetClipboardSequenceNumber(); }

} // namespace

Result<CopiedText> wait_for_copied_text(std::uint32_t sequence_before)
{
    CopyWaitOps ops;
    ops.sequence_number = clipboard_sequence_number;
    ops.read_text = read_clipboard_text;
    return wait_for_copied_text(sequence_before, ops);
}

Result<CopiedText> capture_selection_by_copy()
{
    CopyCaptureSteps<ClipboardSnapshot> steps;
    steps.snapshot = snapshot_clipboard;
    steps.sequence_number = clipboard_sequence_number;
    steps.send_keystroke = [] { return send_copy_keystroke(); };
    steps.wait_for_text = [](std::uint32_t sequence_before) { return wait_for_copied_text(sequence_before); };
    steps.restore = restore_clipboard;
    return run_copy_capture(steps);
}

} // namespace vexilo
