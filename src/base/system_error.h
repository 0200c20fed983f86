#pragma once
// Errors for failed Windows calls. The cause reads like the system's own message followed by the code,
// "Access is denied. (os error 5)", below the caller's context.

#include <cstdint>
#include <string>

#include "src/base/error.h"

namespace vexilo {

// A Win32 error code alone, as a cause without context ("Access is denied. (os error 5)").
Error win32_cause(std::uint32_t code);
// A Win32 error code (GetLastError) with a context.
Error win32_error(std::string context, std::uint32_t code);
// GetLastError() of the calling thread, read at once, with a context.
Error last_win32_error(std::string context);
// A failed HRESULT with a context.
Error hresult_error(std::string context, std::int32_t hr);
// A failed HRESULT with no context, for errors that callers pass on unchanged.
Error hresult_error(std::int32_t hr);

} // namespace vexilo
