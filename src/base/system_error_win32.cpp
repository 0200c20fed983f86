#include "src/base/system_error.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/system_message.h"

namespace vexilo {

// The cause reads as the system writes it (platform/win32/system_message.h has the one rule for its text).
Error win32_cause(std::uint32_t code) { return Error(platform::os_error_text(code)).with_code(code); }

Error win32_error(std::string context, std::uint32_t code) { return win32_cause(code).context(std::move(context)); }

Error last_win32_error(std::string context) { return win32_error(std::move(context), GetLastError()); }

Error hresult_error(std::string context, std::int32_t hr) { return hresult_error(hr).context(std::move(context)); }

Error hresult_error(std::int32_t hr)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hr));
    std::string cause = platform::system_message(static_cast<std::uint32_t>(hr));
    if (!cause.empty())
        cause += ' ';
    cause += std::string("(HRESULT ") + hex + ")";
    return Error(std::move(cause)).with_code(hr);
}

} // namespace vexilo
