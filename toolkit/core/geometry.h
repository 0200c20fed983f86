#pragma once
// Logical (device-independent) and physical (pixel) geometry, and the conversions between them with a
// window's scale factor (DPI / 96).

#include <cmath>
#include <cstdint>

namespace toolkit {

struct LogicalPoint {
    float x = 0, y = 0;
    bool operator==(const LogicalPoint&) const = default;
};
struct LogicalSize {
    float width = 0, height = 0;
    bool operator==(const LogicalSize&) const = default;
};
struct LogicalRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(LogicalPoint p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool is_empty() const { return width <= 0 || height <= 0; }
    bool operator==(const LogicalRect&) const = default;
};

struct PhysicalPoint {
    std::int32_t x = 0, y = 0;
    bool operator==(const PhysicalPoint&) const = default;
};
struct PhysicalSize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const PhysicalSize&) const = default;
};

inline PhysicalSize to_physical(LogicalSize s, float scale)
{
    return { std::uint32_t(std::lround(std::fmax(0.0f, s.width * scale))),
             std::uint32_t(std::lround(std::fmax(0.0f, s.height * scale))) };
}
inline LogicalSize to_logical(PhysicalSize s, float scale)
{
    return { float(s.width) / scale, float(s.height) / scale };
}
inline PhysicalPoint to_physical(LogicalPoint p, float scale)
{
    return { std::int32_t(std::lround(p.x * scale)), std::int32_t(std::lround(p.y * scale)) };
}
inline LogicalPoint to_logical(PhysicalPoint p, float scale) { return { float(p.x) / scale, float(p.y) / scale }; }

// Radii of the four corners, clamped by clamped_to() to half the shorter side.
struct CornerRadii {
    float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
    static CornerRadii all(float r) { return { r, r, r, r }; }
    CornerRadii clamped_to(LogicalSize size) const
    {
        float limit = std::fmax(0.0f, std::fmin(size.width, size.height) / 2);
        auto clamp = [limit](float r) { return std::fmin(std::fmax(r, 0.0f), limit); };
        return { clamp(top_left), clamp(top_right), clamp(bottom_right), clamp(bottom_left) };
    }
    bool operator==(const CornerRadii&) const = default;
};

enum class Orientation { horizontal, vertical };

// Size constraints of an item or window in one orientation.
struct LayoutInfo {
    float max = 3.4e38f;
    float max_percent = 100;
    float min = 0;
    float min_percent = 0;
    float preferred = 0;
    float stretch = 1;
    bool operator==(const LayoutInfo&) const = default;
};

} // namespace toolkit
