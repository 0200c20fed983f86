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

// The same within a setting's range (setting_rules, whose own rule keeps a NaN).
template <class Range>
float clamp_float(float value, const Range& range) noexcept
{
    return clamp_float(value, static_cast<float>(range.low), static_cast<float>(range.high));
}

} // namespace vexilo
