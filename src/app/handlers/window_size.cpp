#include "src/app/handlers/window_size.h"

#include <algorithm>
#include <cmath>

#include "src/app/handlers/settings_handlers.h"

namespace vexilo {

std::uint32_t scaled_window_side(std::int32_t n, float scale)
{
    // In single precision, as the scale factor is given: 980 at 0.1 is 98, not 98.0000015.
    float side = std::ceil(static_cast<float>(std::max(n, 1)) * scale);
    if (!(side >= 1.0f)) // also a NaN
        side = 1.0f;
    // Saturates so that the border still fits in 32 bits.
    constexpr std::uint32_t largest = 4294967040u; // the largest float below 2^32 - 2
    return (side >= static_cast<float>(largest) ? largest : static_cast<std::uint32_t>(side)) + 2;
}

float settings_window_scale(float scale) { return std::isfinite(scale) ? std::max(scale, 0.1f) : 1.0f; }

void apply_settings_window_size(const SettingsWindow& window)
{
    toolkit::Window& toolkit_window = settings_window_get_window(window);
    const float scale = settings_window_scale(toolkit_window.scale_factor());
    toolkit_window.adapter().set_size(toolkit::PhysicalSize {
        scaled_window_side(settings_window_logical_width, scale),
        scaled_window_side(settings_window_logical_height, scale),
    });
}

} // namespace vexilo
