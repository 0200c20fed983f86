/*
 * Builds error messages from a caller's description and the system's own text.
 */
#include "toolkit/win32/native.h"

#include "platform/win32/system_message.h"

namespace toolkit::win32 {

std::string system_error_text(std::string_view what, DWORD code)
{
    return std::string(what) + ": " + platform::os_error_text(code);
}

} // namespace toolkit::win32
