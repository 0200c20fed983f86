/*
 * Turns an error code into UTF-8 text through FormatMessageW; os_error_text adds the number to it.
 */
#include "platform/win32/system_message.h"

#include "platform/utf.h"
#include "platform/win32/owners.h"

namespace platform {

std::string system_message(std::uint32_t code, HMODULE module)
{
    const DWORD source = module != nullptr ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM;
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the call stores a pointer to its own block, hence the cast of the
    // pointer's address. IGNORE_INSERTS leaves marks such as %1 in place, as no arguments are
    // passed.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | source | FORMAT_MESSAGE_IGNORE_INSERTS, module,
                                        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Owned before the check, so the early return frees it too.
    const UniqueLocalMemory<wchar_t*> owned(buffer);
    if (length == 0 || buffer == nullptr)
        return {};
    std::wstring_view text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.remove_suffix(1);
    return from_wide(text);
}

std::string os_error_text(std::uint32_t code)
{
    std::string text = system_message(code);
    if (!text.empty())
        text += ' ';
    return text + "(os error " + std::to_string(code) + ")";
}

} // namespace platform
