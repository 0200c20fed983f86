#pragma once
// A back-off that doubles: the wait after the n-th failure in a row (1 for the first) is the first wait,
// doubled for each further failure, at most the longest. Portable; any thread.

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace vexilo {

constexpr std::chrono::milliseconds doubling_delay(std::chrono::milliseconds first, std::chrono::milliseconds longest,
                                                   std::uint32_t failures)
{
    std::chrono::milliseconds delay = first;
    for (std::uint32_t n = 1; n < failures && delay < longest; ++n)
        delay *= 2;
    return std::min(delay, longest);
}

} // namespace vexilo
