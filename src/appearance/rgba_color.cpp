#include "src/appearance/rgba_color.h"

#include <algorithm>
#include <cmath>

namespace vexilo {

std::uint8_t opacity_alpha(float opacity)
{
    if (std::isnan(opacity))
        return 0;
    // The product stays a float on purpose: 0.9f * 255 lands exactly on 229.5 there, which rounds down.
    const float scaled = std::clamp(opacity, 0.0f, 1.0f) * 255.0f;
    const float whole = std::floor(scaled);
    const float rounded = scaled - whole > 0.5f ? whole + 1.0f : whole;
    return static_cast<std::uint8_t>(rounded);
}

RgbaColor color_with_alpha(RgbaColor color, float opacity)
{
    color.alpha = opacity_alpha(opacity);
    return color;
}

} // namespace vexilo
