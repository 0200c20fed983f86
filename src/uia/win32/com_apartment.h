#pragma once
// Entering the UI Automation client's single-threaded COM apartment, as an error value when it fails.

#include "platform/win32/com_apartment.h"
#include "src/base/error.h"

namespace vexilo {

// The calling thread's single-threaded COM apartment; S_FALSE (already initialised here) counts as
// success. Fails with "failed to initialize COM apartment", e.g. on a multithreaded-apartment thread.
Result<platform::ComApartment> enter_com_apartment();

} // namespace vexilo
