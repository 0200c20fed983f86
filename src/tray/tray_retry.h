#pragma once
// When the tray icon asks the shell again after a refusal: soon at first, since a shell busy at logon
// takes the icon within seconds, then less and less often, since each refused call can hold the UI thread
// for the shell's own time-out (seconds). Portable; any thread.

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "src/base/doubling_delay.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds tray_retry_first { 1000 };
inline constexpr std::chrono::milliseconds tray_retry_longest { 16000 };

// The wait after the given number of refusals in a row (1 for the first): the first delay, doubled for
// each further refusal, at most the longest.
constexpr std::chrono::milliseconds tray_retry_delay(int refusals)
{
    return doubling_delay(tray_retry_first, tray_retry_longest, static_cast<std::uint32_t>(std::max(refusals, 1)));
}

} // namespace vexilo
