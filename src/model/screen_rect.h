#pragma once
// A rectangle on the screen in physical pixels, virtual-screen coordinates, right and bottom exclusive
// (as a Win32 RECT). No invariant: a rectangle whose width or height is not positive is simply empty.
// Width and height saturate at the i32 limits, since a foreign caret's coordinates can be anything.

#include <algorithm>
#include <cstdint>
#include <limits>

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

    constexpr std::int32_t width() const { return saturating_extent(left, right); }
    constexpr std::int32_t height() const { return saturating_extent(top, bottom); }
    constexpr bool is_empty() const { return width() <= 0 || height() <= 0; }

    constexpr bool operator==(const ScreenRect&) const = default;

private:
    static constexpr std::int32_t saturating_extent(std::int32_t from, std::int32_t to)
    {
        using Limits = std::numeric_limits<std::int32_t>;
        const std::int64_t extent = std::int64_t { to } - from;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(extent, Limits::min(), Limits::max()));
    }
};

} // namespace vexilo
