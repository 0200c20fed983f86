#pragma once
// Float to integer conversions that never overflow: a NaN gives 0, values beyond the target's range give
// its nearest limit. Rounding goes to the nearest integer with halves away from zero. Pure; any thread.

#include <cmath>
#include <cstdint>

namespace vexilo {

inline std::uint32_t saturating_round_u32(float value) noexcept
{
    if (std::isnan(value))
        return 0;
    const float rounded = std::round(value);
    if (rounded <= 0.0f)
        return 0;
    if (rounded >= 4294967296.0f) // 2^32: the first float beyond the range
        return UINT32_MAX;
    return static_cast<std::uint32_t>(rounded);
}

inline std::int32_t saturating_round_i32(float value) noexcept
{
    if (std::isnan(value))
        return 0;
    const float rounded = std::round(value);
    if (rounded <= -2147483648.0f)
        return INT32_MIN;
    if (rounded >= 2147483648.0f) // 2^31: the first float beyond the range
        return INT32_MAX;
    return static_cast<std::int32_t>(rounded);
}

} // namespace vexilo
