// Premultiplied source-over blending: exact rounding against a reference, clipping to the surface and
// the clip rectangle, coverage masks tinted with a colour, and the ink bounds used to crop layers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "toolkit/core/pixel_blend.h"

namespace toolkit {
namespace {

// Source-over in premultiplied form, one channel at a time, rounded to nearest.
std::uint32_t reference_over(std::uint32_t source, std::uint32_t destination)
{
    // Both inputs must be premultiplied. A source channel is then at most the source alpha, so the
    // sum cannot pass 255 and spill into the next channel. For example, 0x80 over 0x1e at alpha
    // 0x80 gives 128 + 30 * 127 / 255 = 142.9, rounded to 143.
    double inverse = 1.0 - double(source >> 24) / 255.0;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        double s = double((source >> shift) & 255), d = double((destination >> shift) & 255);
        out |= std::uint32_t(std::lround(s + d * inverse)) << shift;
    }
    return out;
}

// Owns the pixels, row by row without padding. A view points into the vector, so it must not
// outlive the surface, and at does no range check.
struct Surface {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Surface(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(std::size_t(w * h), fill) {}
    PixelSurface view() { return { pixels.data(), width, height }; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

TEST(PixelBlendTest, PremultipliesWithRounding)
{
    EXPECT_EQ(premultiply(Color::from_argb(0xff123456)), 0xff123456u);
    EXPECT_EQ(premultiply(Color::from_argb(0x00ffffff)), 0u);
    // Channels are scaled by 128 / 255: 0xff becomes 0x80, and 0x40 becomes 32.1, rounded to 0x20.
    EXPECT_EQ(premultiply(Color::from_argb(0x80ff4000)), 0x80802000u);
}

TEST(PixelBlendTest, FillOverMatchesTheReferenceAndStaysInsideTheClip)
{
    const std::uint32_t backgrounds[] = { 0u, 0xff1e1e2eu, 0x80402010u, 0xe6282a36u };
    const std::uint32_t colors[] = { 0xff313244u, 0x80808080u, 0x40101010u, 0x01010101u, 0xf01c1c2bu };
    for (std::uint32_t background : backgrounds)
        for (std::uint32_t color : colors) {
            Surface s(8, 6, background);
            // Rectangles are given as left, top, right and bottom, the last two exclusive. Cut by
            // the clip and the 8 by 6 surface, this one covers x 0 to 3 and y 1 to 5, whose
            // opposite corners are checked below.
            fill_over(s.view(), { -3, 1, 5, 20 }, color, { 0, 0, 4, 6 });
            EXPECT_EQ(s.at(0, 1), reference_over(color, background)) << std::hex << color << " over " << background;
            EXPECT_EQ(s.at(3, 5), reference_over(color, background));
            EXPECT_EQ(s.at(4, 1), background) << "right of the clip";
            EXPECT_EQ(s.at(0, 0), background) << "above the rectangle";
        }
}

TEST(PixelBlendTest, MaskScalesTheColourByCoverage)
{
    CoverageMask mask { 3, 2, { 0, 128, 255, 255, 64, 0 } };
    Surface s(4, 4, 0xff000000u);
    std::uint32_t white = premultiply(Color::from_argb(0xffffffff));
    // The mask's top left value lands on (1, 1). Coverage 128 of white over black gives 0x80 at
    // (2, 1), and 64 gives 0x40 at (2, 2), while the opaque background keeps its alpha of 0xff.
    blend_mask_over(s.view(), 1, 1, mask, white, s.view().bounds());
    EXPECT_EQ(s.at(1, 1), 0xff000000u);
    EXPECT_EQ(s.at(2, 1), 0xff808080u);
    EXPECT_EQ(s.at(3, 1), 0xffffffffu);
    EXPECT_EQ(s.at(1, 2), 0xffffffffu);
    EXPECT_EQ(s.at(2, 2), 0xff404040u);
    EXPECT_EQ(s.at(0, 0), 0xff000000u);
}

TEST(PixelBlendTest, BlocksHangingOffTheSurfaceAreCut)
{
    PremultipliedImage image { 3, 3, std::vector<std::uint32_t>(9, 0xff00ff00u) };
    Surface s(4, 4, 0u);
    // Columns -2 and -1 fall off the left and row 4 off the bottom, so only the image's last
    // column shows, at x = 0 in rows 2 and 3.
    blend_image_over(s.view(), -2, 2, image, s.view().bounds());
    EXPECT_EQ(s.at(0, 2), 0xff00ff00u);
    EXPECT_EQ(s.at(0, 3), 0xff00ff00u);
    EXPECT_EQ(s.at(1, 2), 0u);
    CoverageMask mask { 2, 2, { 255, 255, 255, 255 } };
    // Only the mask's first value lies on the surface, at the last pixel (3, 3).
    blend_mask_over(s.view(), 3, 3, mask, 0xffff0000u, s.view().bounds());
    EXPECT_EQ(s.at(3, 3), 0xffff0000u);
    blend_mask_over(s.view(), 10, 10, mask, 0xffff0000u, s.view().bounds()); // entirely off: no effect
}

TEST(PixelBlendTest, InkBoundsAndCropKeepOnlyThePixelsWithInk)
{
    CoverageMask mask { 4, 3, { 0, 0, 0, 0, 0, 9, 7, 0, 0, 0, 5, 0 } };
    PixelRect ink = ink_bounds(mask);
    // The values 9, 7 and 5 sit at (1, 1), (2, 1) and (2, 2), and the right and bottom edges are
    // exclusive. The crop keeps the zero at (1, 2), since it lies inside the bounds.
    EXPECT_EQ(ink, (PixelRect { 1, 1, 3, 3 }));
    CoverageMask kept = cropped(mask, ink);
    EXPECT_EQ(kept.width, 2);
    EXPECT_EQ(kept.height, 2);
    EXPECT_EQ(kept.values, (std::vector<std::uint8_t> { 9, 7, 0, 5 }));
    // A mask without ink gives an empty rectangle, which callers can test before cropping.
    EXPECT_TRUE(ink_bounds(CoverageMask { 2, 1, { 0, 0 } }).is_empty());
    PremultipliedImage image { 2, 2, { 0, 0, 0, 0x10101010u } };
    EXPECT_EQ(ink_bounds(image), (PixelRect { 1, 1, 2, 2 }));
}

} // namespace
} // namespace toolkit
