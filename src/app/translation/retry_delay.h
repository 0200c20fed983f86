#pragma once
// The back-off of a failing translation endpoint, shared by the AI and the Google requests: after the
// n-th failed request in a row for one text, the next waits 1 s, 2 s, 4 s and so on, at most a minute.

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace vexilo {

inline constexpr std::chrono::milliseconds retry_first_delay { 1000 };
inline constexpr std::chrono::milliseconds retry_max_delay { 60000 };

// failures: 1 or more.
inline std::chrono::milliseconds translation_retry_delay(std::uint32_t failures)
{
    std::chrono::milliseconds delay = retry_first_delay;
    for (std::uint32_t i = 1; i < failures && delay < retry_max_delay; ++i)
        delay *= 2;
    return std::min(delay, retry_max_delay);
}

} // namespace vexilo
