#pragma once
// Integer arithmetic and float to integer conversions that never overflow: a NaN gives 0, values beyond the
// target's range give its nearest limit. Rounding goes to the nearest integer with halves away from zero;
// the ceil and floor forms round up and down. Pure; any thread.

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

// A float that is already a whole number (or NaN or infinite) as an i32, saturating.
inline std::int32_t saturating_whole_to_i32(float whole) noexcept
{
    if (std::isnan(whole))
        return 0;
    if (whole <= -2147483648.0f)
        return INT32_MIN;
    if (whole >= 2147483648.0f) // 2^31: the first float beyond the range
        return INT32_MAX;
    return static_cast<std::int32_t>(whole);
}

inline std::int32_t saturating_round_i32(float value) noexcept { return saturating_whole_to_i32(std::round(value)); }

inline std::int32_t saturating_ceil_i32(float value) noexcept { return saturating_whole_to_i32(std::ceil(value)); }

inline std::int32_t saturating_floor_i32(float value) noexcept { return saturating_whole_to_i32(std::floor(value)); }

inline std::int32_t saturating_i32(std::int64_t value) noexcept
{
    if (value < INT32_MIN)
        return INT32_MIN;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

inline std::int32_t saturating_add_i32(std::int32_t a, std::int32_t b) noexcept
{
    return saturating_i32(static_cast<std::int64_t>(a) + b);
}

inline std::int32_t saturating_sub_i32(std::int32_t a, std::int32_t b) noexcept
{
    return saturating_i32(static_cast<std::int64_t>(a) - b);
}

inline std::int32_t saturating_mul_i32(std::int32_t a, std::int32_t b) noexcept
{
    return saturating_i32(static_cast<std::int64_t>(a) * b); // |a * b| <= 2^62 fits
}

} // namespace vexilo
