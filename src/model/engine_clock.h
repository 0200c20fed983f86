#pragma once
// The monotonic clock and the opaque foreign-window handle the capture engines work with. A window
// handle is the HWND's value; portable code only compares it. Portable.

#include <chrono>
#include <cstdint>

namespace vexilo {

using EngineClock = std::chrono::steady_clock;
using EngineInstant = EngineClock::time_point;

using WindowHandle = std::uintptr_t;

} // namespace vexilo
