#include "src/overlay/overlay_units.h"

#include <algorithm>
#include <cmath>

#include "src/base/saturating.h"

namespace vexilo {
namespace {

// max(scale, 0.1) with a NaN taken as missing, as IEEE maxNum does.
float floored_scale(float scale) { return std::fmax(scale, 0.1f); }

} // namespace

std::int32_t to_physical(std::int32_t logical, float scale)
{
    const float product = static_cast<float>(std::max(logical, 1)) * floored_scale(scale);
    return saturating_add_i32(saturating_ceil_i32(product), 2);
}

std::int32_t to_logical(std::int32_t physical, float scale)
{
    const std::int32_t inner = std::max(saturating_sub_i32(physical, 2), 1);
    const float quotient = std::floor(static_cast<float>(inner) / floored_scale(scale));
    return std::max(saturating_whole_to_i32(quotient), 1);
}

std::int32_t saturating_width(const ScreenRect& rect) { return saturating_sub_i32(rect.right, rect.left); }

std::int32_t saturating_height(const ScreenRect& rect) { return saturating_sub_i32(rect.bottom, rect.top); }

bool is_empty_rect(const ScreenRect& rect) { return saturating_width(rect) <= 0 || saturating_height(rect) <= 0; }

ScreenRect logical_work_area(const ScreenRect& work, float scale)
{
    if (is_empty_rect(work))
        return ScreenRect::zero();
    return ScreenRect::make(0, 0, to_logical(saturating_width(work), scale),
                            to_logical(saturating_height(work), scale));
}

std::int32_t clamp_to_edge(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return std::clamp(value, low, std::max(high, low));
}

} // namespace vexilo
