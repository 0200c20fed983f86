#pragma once
// A colour as 32-bit ARGB, with the helpers bindings need (replace the alpha, interpolate for animations).

#include <cstdint>

namespace toolkit {

struct Color {
    std::uint32_t argb = 0; // fully transparent by default

    static constexpr Color from_argb(std::uint32_t value) { return Color { value }; }
    static constexpr Color from_rgb(std::uint32_t rgb) { return Color { 0xff000000u | (rgb & 0xffffffu) }; }
    static constexpr Color from_argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return Color { (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b };
    }

    constexpr std::uint8_t alpha() const { return std::uint8_t(argb >> 24); }
    constexpr std::uint8_t red() const { return std::uint8_t(argb >> 16); }
    constexpr std::uint8_t green() const { return std::uint8_t(argb >> 8); }
    constexpr std::uint8_t blue() const { return std::uint8_t(argb); }

    // The same colour with its alpha channel replaced (0..1, clamped).
    constexpr Color with_alpha(float alpha01) const
    {
        float a = alpha01 < 0 ? 0 : (alpha01 > 1 ? 1 : alpha01);
        return Color { (std::uint32_t(a * 255.0f + 0.5f) << 24) | (argb & 0xffffffu) };
    }

    constexpr bool operator==(const Color&) const = default;
};

// Channel-wise linear interpolation, t in 0..1.
inline Color interpolate(Color from, Color to, float t)
{
    auto mix = [t](std::uint8_t a, std::uint8_t b) {
        float v = float(a) + (float(b) - float(a)) * t;
        return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v + 0.5f));
    };
    return Color::from_argb(mix(from.alpha(), to.alpha()), mix(from.red(), to.red()), mix(from.green(), to.green()),
                            mix(from.blue(), to.blue()));
}

} // namespace toolkit
