#pragma once
// A point on the screen in physical pixels, virtual-screen coordinates.

#include <cstdint>

namespace vexilo {

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr bool operator==(const ScreenPoint&) const = default;
};

} // namespace vexilo
