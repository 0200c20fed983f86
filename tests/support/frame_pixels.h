#pragma once
// Comparing the 0xAARRGGBB pixels of a window adapter's frame with the colours meant to be there.

#include <cstdint>
#include <cstdlib>

#include "toolkit/core/color.h"

namespace vexilo::testing {

// The colour as the pixel of an opaque frame.
inline std::uint32_t opaque_argb(toolkit::Color c)
{
    return 0xff000000u | (std::uint32_t(c.red()) << 16) | (std::uint32_t(c.green()) << 8) | c.blue();
}

// Channel by channel, alpha included, within `tolerance` (antialiasing and rounding in the renderer).
inline bool near_colour(std::uint32_t a, std::uint32_t b, int tolerance = 3)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

} // namespace vexilo::testing
