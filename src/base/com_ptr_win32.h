#pragma once
// The program's name for the one COM interface owner (platform/win32/com_ptr.h).

#include "platform/win32/com_ptr.h"

namespace vexilo {

using platform::ComPtr;

} // namespace vexilo
