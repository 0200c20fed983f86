#include "src/base/system_error.h"

#include <windows.h>

#include <cstdio>

#include "src/base/utf.h"

namespace vexilo {

std::string system_message(std::uint32_t code)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr)
        return {};
    std::wstring text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return from_wide(text);
}

Error win32_cause(std::uint32_t code)
{
    std::string cause = system_message(code);
    if (!cause.empty())
        cause += ' ';
    cause += "(os error " + std::to_string(code) + ")";
    return Error(std::move(cause)).with_code(code);
}

Error win32_error(std::string context, std::uint32_t code) { return win32_cause(code).context(std::move(context)); }

Error last_win32_error(std::string context) { return win32_error(std::move(context), GetLastError()); }

Error hresult_error(std::string context, std::int32_t hr) { return hresult_error(hr).context(std::move(context)); }

Error hresult_error(std::int32_t hr)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hr));
    std::string cause = system_message(static_cast<std::uint32_t>(hr));
    if (!cause.empty())
        cause += ' ';
    cause += std::string("(HRESULT ") + hex + ")";
    return Error(std::move(cause)).with_code(hr);
}

} // namespace vexilo
