#pragma once
// The optional screen point a focus query reads at; without one it reads at the caret or the selection.

#include <cstdint>
#include <optional>

namespace vexilo {

// A point on the screen in physical pixels, virtual-screen coordinates.
struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

using CapturePoint = std::optional<ScreenPoint>;

} // namespace vexilo
