#pragma once
// A rectangle on the screen in physical pixels, virtual-screen coordinates, right and bottom exclusive
// (as a Win32 RECT). No invariant: a rectangle whose width or height is not positive is simply empty.

#include <cstdint>

namespace vexilo {

struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    static constexpr ScreenRect make(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    {
        return ScreenRect { left, top, right, bottom };
    }
    static constexpr ScreenRect zero() { return ScreenRect {}; }

    constexpr std::int32_t width() const { return right - left; }
    constexpr std::int32_t height() const { return bottom - top; }
    constexpr bool is_empty() const { return width() <= 0 || height() <= 0; }

    constexpr bool operator==(const ScreenRect&) const = default;
};

} // namespace vexilo
