#pragma once
// The back-off of a failing translation endpoint, shared by the AI and the Google requests: after the
// n-th failed request in a row for one text, the next waits 1 s, 2 s, 4 s and so on, at most a minute.

#include <chrono>
#include <cstdint>

#include "src/base/doubling_delay.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds retry_first_delay { 1000 };
inline constexpr std::chrono::milliseconds retry_max_delay { 60000 };

// failures: 1 or more.
inline std::chrono::milliseconds translation_retry_delay(std::uint32_t failures)
{
    return doubling_delay(retry_first_delay, retry_max_delay, failures);
}

} // namespace vexilo
