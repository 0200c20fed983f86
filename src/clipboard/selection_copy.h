#pragma once
// Capturing the selection of the foreground application by a synthetic Ctrl+C.
//
// capture_selection_by_copy saves the clipboard, sends Ctrl+C, waits up to 1.2 s for text to arrive, and
// puts the saved clipboard back (see copy_capture.h for how the user's clipboard is kept whole). It
// blocks its thread for up to about 1.2 s plus the time to open, read and restore the clipboard.
// Windows only (defined in selection_copy_win32.cpp); worker thread.

#include <cstdint>

#include "src/base/error.h"
#include "src/clipboard/copy_wait.h"

namespace vexilo {

// The copied selection, trimmed and never empty; absent when no text arrived, or when the clipboard
// holds something that could not have been put back and no copy was tried.
Result<CopiedText> capture_selection_by_copy();

// wait_for_copied_text against the system clipboard and clock.
Result<CopiedText> wait_for_copied_text(std::uint32_t sequence_before);

} // namespace vexilo
