#pragma once
// The program's name for the one owner type of OS handles (platform/unique_handle.h).

#include "platform/unique_handle.h"

namespace vexilo {

using platform::UniqueHandle;

} // namespace vexilo
