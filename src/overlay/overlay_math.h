#pragma once
// Small float helpers of the overlay's sizing rules. Pure; any thread.

#include <algorithm>

namespace vexilo {

// clamp(value, low, high) for floats, with a NaN taken as the low end so that the result is always in
// range. low must not exceed high.
inline float clamp_float(float value, float low, float high) noexcept
{
    if (!(value >= low)) // also a NaN
        return low;
    return std::min(value, high);
}

} // namespace vexilo
