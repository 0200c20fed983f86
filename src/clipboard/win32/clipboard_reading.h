#pragma once
// Reading the clipboard's Unicode text. Worker thread.

#include "src/base/error.h"
#include "src/clipboard/copy_wait.h"

namespace vexilo {

// Opens the clipboard, reads its CF_UNICODETEXT (see decode_clipboard_text) and closes it again; absent
// when there is no text or only white space. The error is that of opening the clipboard.
Result<CopiedText> read_clipboard_text();

// The same while the clipboard is already open.
CopiedText read_unicode_text();

} // namespace vexilo
