#include "src/clipboard/win32/clipboard_reading.h"

#include <windows.h>

#include <string_view>

#include "src/clipboard/clipboard_text.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/owners.h"

namespace vexilo {

CopiedText read_unicode_text()
{
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr)
        return std::nullopt;
    const SIZE_T size = GlobalSize(data);
    if (size < 2)
        return std::nullopt;
    GlobalLockView lock(data);
    if (lock.data() == nullptr)
        return std::nullopt;
    return decode_clipboard_text(std::u16string_view(static_cast<const char16_t*>(lock.data()), size / 2));
}

Result<CopiedText> read_clipboard_text()
{
    const ClipboardGuard open = VX_TRY(open_clipboard_with_retry());
    return read_unicode_text();
}

} // namespace vexilo
