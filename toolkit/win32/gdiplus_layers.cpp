/*
 * Turns one drawing, described by a LayerKey, into pixels that can be blended again later, and
 * hashes such keys for the cache. The drawing goes through GDI+ onto a scratch buffer with a
 * margin around it, shifted by the key's sub-pixel fraction. The buffer is then cropped to the
 * pixels with ink. A solid paint leaves its alpha channel as a coverage mask, a gradient its
 * premultiplied pixels, and the layer's offset records where the cropped part belongs.
 */
#include "toolkit/win32/gdiplus_layers.h"

#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/win32/gdiplus_shapes.h"
#include "toolkit/win32/gdiplus_text.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

namespace {

// Each add() mixes the new part with the value so far, so the order of parts matters: 20 x 10 and
// 10 x 20 take different paths. Floats go in by their bit pattern.
struct HashCombiner {
    std::size_t value = 0x9e3779b97f4a7c15ull;
    void add(std::size_t h) { value ^= h + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2); }
    void add(float f) { add(std::size_t(std::bit_cast<std::uint32_t>(f))); }
    void add(int i) { add(std::size_t(std::uint32_t(i))); }
};

// Room around a shape for its antialiased edges.
constexpr int shape_margin = 2;

} // namespace

// Equality compares the whole key, so a part left out here costs a collision at worst, never a
// wrong layer. Of a gradient, the angle and stop colours are mixed in; the text fields count for
// text layers alone.
std::size_t LayerKeyHash::operator()(const LayerKey& key) const
{
    HashCombiner h;
    h.add(int(key.shape));
    h.add(key.size.width);
    h.add(key.size.height);
    h.add(key.radii.top_left);
    h.add(key.radii.top_right);
    h.add(key.radii.bottom_right);
    h.add(key.radii.bottom_left);
    h.add(key.border_width);
    h.add(key.scale);
    h.add(key.subpixel_x);
    h.add(key.subpixel_y);
    if (key.gradient)
        if (const LinearGradient* g = key.gradient->gradient()) {
            h.add(g->angle);
            for (const auto& stop : g->stops)
                h.add(std::size_t(stop.color.argb));
        }
    if (key.shape == LayerShape::text) {
        h.add(std::hash<std::string> {}(key.text));
        h.add(std::hash<std::string> {}(key.font.family));
        h.add(key.font.size);
        h.add(key.font.weight);
        // Packs the small fields into separate bits: italic in bit 0, horizontal from bit 1,
        // vertical from bit 3, wrap in bit 5, overflow from bit 6. Italic with horizontal 1 and
        // wrap 1 gives 1 | 2 | 32 = 35.
        h.add(int(key.font.italic) | int(key.horizontal) << 1 | int(key.vertical) << 3 | int(key.wrap) << 5 |
              int(key.overflow) << 6);
    }
    return h.value;
}

Layer rasterise_layer(const LayerKey& key, const Gdiplus::Font* font, const Gdiplus::StringFormat* format)
{
    Layer layer;
    // Text is clipped to its box only roughly (whole lines, rounded regions): give it a line's room.
    int margin = shape_margin;
    if (key.shape == LayerShape::text)
        margin += int(std::ceil((key.font.size > 0 ? key.font.size : default_font_size) * key.scale));
    float fraction_x = float(key.subpixel_x) / subpixel_steps, fraction_y = float(key.subpixel_y) / subpixel_steps;
    // The fraction can push the drawing into one more pixel: width 10 at scale 1.5 with subpixel_x
    // 32 is ceil(0.5 + 15) = 16, plus a margin of 2 on both sides, 20 in all.
    int width = int(std::ceil(fraction_x + key.size.width * key.scale)) + 2 * margin;
    int height = int(std::ceil(fraction_y + key.size.height * key.scale)) + 2 * margin;
    if (width <= 2 * margin || height <= 2 * margin)
        return layer;
    PremultipliedImage scratch { width, height,
                                 std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), 0) };
    {
        // The bitmap draws straight into scratch.pixels without owning them, so scratch must
        // outlive it. The block ends the bitmap and its graphics before the pixels are read.
        Gdiplus::Bitmap bitmap(width, height, width * 4, PixelFormat32bppPARGB,
                               reinterpret_cast<BYTE*>(scratch.pixels.data()));
        Gdiplus::Graphics graphics(&bitmap);
        prepare_graphics(graphics);
        // GDI+ prepends transforms, so points are scaled first and then moved: margin and fraction
        // are in device pixels, not logical units.
        graphics.TranslateTransform(float(margin) + fraction_x, float(margin) + fraction_y);
        graphics.ScaleTransform(key.scale, key.scale);
        LogicalRect rect { 0, 0, key.size.width, key.size.height };
        Gdiplus::RectF bounds(0, 0, key.size.width, key.size.height);
        std::unique_ptr<Gdiplus::Brush> brush = key.gradient
            ? make_brush(*key.gradient, bounds)
            : std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(255, 255, 255, 255));
        switch (key.shape) {
        case LayerShape::fill:
            paint_fill(graphics, *brush, rect, key.radii);
            break;
        case LayerShape::border:
            paint_border(graphics, *brush, rect, key.radii, key.border_width);
            break;
        case LayerShape::text:
            if (font && format) {
                std::wstring wide = platform::to_wide(key.text);
                graphics.DrawString(wide.c_str(), INT(wide.size()), font, bounds, format, brush.get());
            }
            break;
        }
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }
    PixelRect ink = ink_bounds(scratch);
    // Takes the margin back out: with a margin of 2, ink from column 2 gives x = 0, and an
    // antialiased edge in column 1 gives x = -1.
    layer.x = ink.left - margin;
    layer.y = ink.top - margin;
    if (key.gradient) {
        layer.image = cropped(scratch, ink);
        return layer;
    }
    CoverageMask mask { width, height, std::vector<std::uint8_t>(scratch.pixels.size()) };
    // White at full opacity was drawn, so the top byte, alpha, is the coverage.
    for (std::size_t i = 0; i < scratch.pixels.size(); ++i)
        mask.values[i] = std::uint8_t(scratch.pixels[i] >> 24);
    layer.mask = cropped(mask, ink);
    return layer;
}

} // namespace toolkit::win32
