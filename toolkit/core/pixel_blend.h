#pragma once
// Source-over blending into a 32-bit premultiplied ARGB pixel buffer (rows top-down, 0xAARRGGBB in
// native order): solid fills, coverage masks tinted with a colour, and premultiplied images. Everything
// is clipped to the surface and to a clip rectangle. Rounding is exact (x * y / 255 rounded to nearest).
// Pure functions over caller-owned memory; any thread.

#include <cstdint>
#include <vector>

#include "toolkit/core/color.h"

namespace toolkit {

// Pixels [left, right) x [top, bottom).
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool is_empty() const { return right <= left || bottom <= top; }
    PixelRect intersected(PixelRect o) const;
    PixelRect translated(int dx, int dy) const { return { left + dx, top + dy, right + dx, bottom + dy }; }
    bool contains(PixelRect o) const
    {
        return o.is_empty() || (o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom);
    }
    bool intersects(PixelRect o) const { return !intersected(o).is_empty(); }
    bool operator==(const PixelRect&) const = default;
};

struct PixelSurface {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0; // rows are `width` pixels apart
    PixelRect bounds() const { return { 0, 0, width, height }; }
};

// 8-bit coverage (0 = untouched, 255 = covered), row-major.
struct CoverageMask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> values;
};

// Premultiplied ARGB pixels, row-major.
struct PremultipliedImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// A colour in premultiplied form.
std::uint32_t premultiply(Color color);

// The smallest rectangle holding every non-zero value (empty when there is none).
PixelRect ink_bounds(const CoverageMask& mask);
PixelRect ink_bounds(const PremultipliedImage& image);
// The part of a mask or image inside `rect` (which must lie within it).
CoverageMask cropped(const CoverageMask& mask, PixelRect rect);
PremultipliedImage cropped(const PremultipliedImage& image, PixelRect rect);

// `color` (premultiplied) over every pixel of `rect`.
void fill_over(PixelSurface surface, PixelRect rect, std::uint32_t color, PixelRect clip);
// `color` (premultiplied) scaled by each coverage value, over the pixels the mask covers with its
// top-left corner at (x, y).
void blend_mask_over(PixelSurface surface, int x, int y, const CoverageMask& mask, std::uint32_t color, PixelRect clip);
// A premultiplied image over the surface with its top-left corner at (x, y).
void blend_image_over(PixelSurface surface, int x, int y, const PremultipliedImage& image, PixelRect clip);

} // namespace toolkit
