#include "src/model/screen_geometry.h"

#include <algorithm>

namespace vexilo {

std::optional<float> dpi_scale_from_dpi(std::uint32_t dpi)
{
    if (dpi == 0)
        return std::nullopt;
    return static_cast<float>(dpi) / 96.0f;
}

std::int32_t scrollbar_metric_from(std::int32_t first, std::int32_t second)
{
    if (first > 0)
        return first;
    return std::max(second, 16);
}

bool on_scrollbar_band(const ScreenRect& client, std::int32_t x, std::int32_t y, std::int32_t band_width,
                       std::int32_t band_height)
{
    if (x < client.left || x >= client.right || y < client.top || y >= client.bottom)
        return false;
    // 64-bit so a huge band cannot overflow the comparison.
    if (std::int64_t { client.width() } <= 2 * std::int64_t { band_width } ||
        std::int64_t { client.height() } <= 2 * std::int64_t { band_height })
        return false;
    if (std::int64_t { x } >= std::int64_t { client.right } - band_width)
        return true;
    return std::int64_t { y } >= std::int64_t { client.bottom } - band_height;
}

std::uint64_t point_lparam(std::int32_t x, std::int32_t y)
{
    const auto low = static_cast<std::uint64_t>(static_cast<std::uint16_t>(x));
    const auto high = static_cast<std::uint64_t>(static_cast<std::uint16_t>(y));
    return low | (high << 16);
}

} // namespace vexilo
