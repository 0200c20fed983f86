/*
 * Each drawing function cuts its target block down to the surface and the clip, then composites
 * row by row through `over`. That cut is the only bounds check: the loops index surface, mask and
 * image directly, so the buffers must really hold width times height entries. The arithmetic
 * relies on premultiplied input, where no colour channel exceeds alpha. The cropping helpers share
 * one template for masks and images, taking the pixel vector as a member pointer.
 */
#include "toolkit/core/pixel_blend.h"

#include <algorithm>

namespace toolkit {

namespace {

// a * b / 255, rounded, for a, b in 0..255.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b)
{
    // Divides by 255 without a division: 128 * 128 gives t = 16512, then (16512 + 64) >> 8 = 64,
    // and 255 * 255 gives exactly 255.
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Every channel of a premultiplied pixel times factor / 255, two channels per multiply.
inline std::uint32_t scale_pixel(std::uint32_t p, std::uint32_t factor)
{
    // The two channels sit 16 bits apart, and a product plus rounding is at most 255 * 255 + 128 =
    // 65153, so neither carries into the other.
    std::uint32_t rb = (p & 0x00ff00ffu) * factor + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((p >> 8) & 0x00ff00ffu) * factor + 0x00800080u;
    // Not shifted back down, because the high byte of each 16-bit half is already where alpha and
    // green belong.
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// Source-over of premultiplied pixels.
inline std::uint32_t over(std::uint32_t source, std::uint32_t destination)
{
    std::uint32_t alpha = source >> 24;
    if (alpha == 255)
        return source;
    if (alpha == 0)
        return destination;
    // One addition serves all four channels: a source channel is at most alpha and a scaled
    // destination channel at most 255 - alpha, so no sum passes 255. Half red 0x80800000 over blue
    // 0xff0000ff gives 0xff80007f. A source that is not premultiplied could carry into the
    // neighbouring channel.
    return source + scale_pixel(destination, 255 - alpha);
}

// The part of a block that is on the surface and inside the clip.
PixelRect visible(PixelSurface surface, PixelRect block, PixelRect clip)
{
    return block.intersected(surface.bounds()).intersected(clip);
}

template <typename Image>
PixelRect bounds_of(const Image& image, auto is_ink)
{
    // Starts inside out so that the first ink pixel sets all four edges; a lone pixel at (3, 2)
    // yields { 3, 2, 4, 3 }. Without ink it stays inverted and is returned as the zero rectangle.
    PixelRect ink { image.width, image.height, 0, 0 };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (is_ink(image, std::size_t(y) * std::size_t(image.width) + std::size_t(x))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink.is_empty() ? PixelRect {} : ink;
}

template <typename Image>
Image crop(const Image& image, PixelRect rect, auto member)
{
    Image result;
    // An overhanging rectangle shrinks the result, whose top-left pixel is then the corner of the
    // clipped rectangle, not of the one passed in.
    rect = rect.intersected({ 0, 0, image.width, image.height });
    if (rect.is_empty())
        return result;
    result.width = rect.right - rect.left;
    result.height = rect.bottom - rect.top;
    auto& out = result.*member;
    const auto& in = image.*member;
    out.reserve(std::size_t(result.width) * std::size_t(result.height));
    for (int y = rect.top; y < rect.bottom; ++y) {
        auto row = in.begin() + std::ptrdiff_t(y) * image.width;
        out.insert(out.end(), row + rect.left, row + rect.right);
    }
    return result;
}

} // namespace

PixelRect PixelRect::intersected(PixelRect o) const
{
    // Disjoint inputs give the all-zero rectangle instead of an inverted one, so empty results
    // compare equal and loops over them do not run.
    PixelRect r { std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom) };
    return r.is_empty() ? PixelRect {} : r;
}

std::uint32_t premultiply(Color color)
{
    std::uint32_t a = color.alpha();
    // Opaque red at alpha 128 becomes 0x80800000. Rounding cannot lift a channel above alpha,
    // which `over` depends on.
    return (a << 24) | (mul255(color.red(), a) << 16) | (mul255(color.green(), a) << 8) | mul255(color.blue(), a);
}

PixelRect ink_bounds(const CoverageMask& mask)
{
    return bounds_of(mask, [](const CoverageMask& m, std::size_t i) { return m.values[i] != 0; });
}

PixelRect ink_bounds(const PremultipliedImage& image)
{
    return bounds_of(image, [](const PremultipliedImage& m, std::size_t i) { return m.pixels[i] != 0; });
}

CoverageMask cropped(const CoverageMask& mask, PixelRect rect) { return crop(mask, rect, &CoverageMask::values); }

PremultipliedImage cropped(const PremultipliedImage& image, PixelRect rect)
{
    return crop(image, rect, &PremultipliedImage::pixels);
}

void fill_over(PixelSurface surface, PixelRect rect, std::uint32_t color, PixelRect clip)
{
    PixelRect area = visible(surface, rect, clip);
    if (area.is_empty() || (color >> 24) == 0)
        return;
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = surface.pixels + std::ptrdiff_t(y) * surface.width;
        // An opaque colour replaces whatever is below, so the row is filled without reading it.
        if ((color >> 24) == 255) {
            std::fill(row + area.left, row + area.right, color);
            continue;
        }
        for (int x = area.left; x < area.right; ++x)
            row[x] = over(color, row[x]);
    }
}

void blend_mask_over(PixelSurface surface, int x, int y, const CoverageMask& mask, std::uint32_t color, PixelRect clip)
{
    PixelRect area = visible(surface, PixelRect { x, y, x + mask.width, y + mask.height }, clip);
    if (area.is_empty() || (color >> 24) == 0)
        return;
    for (int row_y = area.top; row_y < area.bottom; ++row_y) {
        std::uint32_t* row = surface.pixels + std::ptrdiff_t(row_y) * surface.width;
        // The mask row is relative to the unclipped origin: with x = -3, surface column 0 reads
        // coverage[3].
        const std::uint8_t* coverage = mask.values.data() + std::ptrdiff_t(row_y - y) * mask.width;
        for (int column = area.left; column < area.right; ++column) {
            std::uint32_t c = coverage[column - x];
            if (c == 0)
                continue;
            // Coverage scales alpha along with the colour channels, so the tinted pixel stays
            // premultiplied.
            row[column] = over(c == 255 ? color : scale_pixel(color, c), row[column]);
        }
    }
}

void blend_image_over(PixelSurface surface, int x, int y, const PremultipliedImage& image, PixelRect clip)
{
    PixelRect area = visible(surface, PixelRect { x, y, x + image.width, y + image.height }, clip);
    for (int row_y = area.top; row_y < area.bottom; ++row_y) {
        std::uint32_t* row = surface.pixels + std::ptrdiff_t(row_y) * surface.width;
        const std::uint32_t* source = image.pixels.data() + std::ptrdiff_t(row_y - y) * image.width;
        for (int column = area.left; column < area.right; ++column)
            row[column] = over(source[column - x], row[column]);
    }
}

} // namespace toolkit
