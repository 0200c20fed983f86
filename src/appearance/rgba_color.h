#pragma once
// RgbaColor: an 8-bit red, green, blue and alpha colour, and the panel-opacity rule that turns a fraction
// into its alpha byte. Pure values and functions; any thread.

#include <cstdint>

namespace vexilo {

struct RgbaColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    bool operator==(const RgbaColor&) const = default;
};

// The fully opaque colour written #rrggbb, given as 0xrrggbb.
constexpr RgbaColor rgb(std::uint32_t rrggbb)
{
    return { static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
             static_cast<std::uint8_t>(rrggbb), 255 };
}

// The alpha byte of an opacity: clamped to 0..1, times 255 in 32-bit floats, rounded to the nearest
// integer with an exact half rounded down (0.9 gives 229, 0.94 gives 240). A NaN gives 0.
std::uint8_t opacity_alpha(float opacity);

// The colour with its alpha replaced by opacity_alpha(opacity); red, green and blue stay.
RgbaColor color_with_alpha(RgbaColor color, float opacity);

} // namespace vexilo
