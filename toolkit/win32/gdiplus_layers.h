#pragma once
// Drawings that GDI+ rasterises once and the renderer then blends itself, frame after frame: a
// rectangle's fill or border ring, or a text, each at one size, scale and sub-pixel position. A solid
// paint is kept as a coverage mask (tinted with the drawing's colour when blended, so a colour change or
// fade reuses it), a gradient as premultiplied pixels. Rasterising draws with the same GDI+ calls as
// drawing straight into a frame, on a transparent scratch bitmap. UI thread only.

#include "toolkit/win32/gdiplus_include.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/core/bounded_cache.h"
#include "toolkit/core/brush.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/pixel_blend.h"
#include "toolkit/core/text.h"

namespace toolkit::win32 {

enum class LayerShape : std::uint8_t { fill, border, text };

// Sub-pixel positions are kept in steps of 1/subpixel_steps of a pixel.
inline constexpr int subpixel_steps = 64;

struct LayerKey {
    LayerShape shape = LayerShape::fill;
    LogicalSize size;
    CornerRadii radii;      // clamped; fill and border
    float border_width = 0; // border
    float scale = 1;
    // Where the drawing starts inside its first device pixel, in subpixel steps.
    int subpixel_x = 0, subpixel_y = 0;
    std::optional<Brush> gradient; // empty: a coverage mask for a solid colour
    // Text layers.
    std::string text;
    FontRequest font;
    TextHorizontalAlignment horizontal = TextHorizontalAlignment::left;
    TextVerticalAlignment vertical = TextVerticalAlignment::top;
    TextWrap wrap = TextWrap::no_wrap;
    TextOverflow overflow = TextOverflow::clip;
    bool operator==(const LayerKey&) const = default;
};

struct LayerKeyHash {
    std::size_t operator()(const LayerKey& key) const;
};

struct Layer {
    // The pixels' top-left corner relative to the drawing's first device pixel.
    int x = 0, y = 0;
    CoverageMask mask;        // solid paints
    PremultipliedImage image; // gradients
    std::size_t cost() const { return sizeof(Layer) + mask.values.size() + image.pixels.size() * 4; }
};

using LayerCache = BoundedCache<LayerKey, Layer, LayerKeyHash>;

// Draws the key's shape with GDI+ onto a transparent scratch bitmap (white for a mask, else the
// gradient) and keeps the pixels with ink. Text needs its font and format.
Layer rasterise_layer(const LayerKey& key, const Gdiplus::Font* font, const Gdiplus::StringFormat* format);

} // namespace toolkit::win32
