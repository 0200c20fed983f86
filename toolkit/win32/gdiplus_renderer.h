#pragma once
// The Renderer over GDI+: draws a frame into a 32-bit premultiplied ARGB pixel buffer (the window's
// frame buffer) with antialiasing, in logical coordinates scaled by the window's scale factor. Decoded
// images are cached by their shared data. UI thread only.

#include "toolkit/win32/gdiplus_include.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "toolkit/core/renderer.h"
#include "toolkit/win32/gdiplus_text.h"

namespace toolkit::win32 {

class GdiplusRenderer final : public Renderer {
public:
    explicit GdiplusRenderer(FontCache& fonts) : m_fonts(fonts) {}

    // The pixels the next frame is drawn into: width x height, rows top-down, 4 bytes per pixel.
    void set_target(void* pixels, std::uint32_t width, std::uint32_t height);

    void begin_frame(LogicalSize size, float scale_factor) override;
    void end_frame() override;
    void translate(float dx, float dy) override;
    void push_clip(LogicalRect rect, CornerRadii radii, float border_width) override;
    void pop_clip() override;
    void draw_rectangle(LogicalRect rect, const Brush& fill, CornerRadii radii, float border_width,
                        const Brush& border) override;
    void draw_text(LogicalRect rect, const TextDrawing& text) override;
    void draw_image(LogicalRect rect, const ImageSource& image, ImageFit fit) override;

private:
    Gdiplus::Bitmap* decoded(const ImageSource& image);

    FontCache& m_fonts;
    std::unique_ptr<Gdiplus::Bitmap> m_target;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    std::vector<Gdiplus::GraphicsState> m_clips;
    std::map<std::tuple<TextHorizontalAlignment, TextVerticalAlignment, TextWrap, TextOverflow>,
             std::unique_ptr<Gdiplus::StringFormat>>
        m_formats;
    // Keyed by the shared bytes, which each entry keeps alive so the address is not reused.
    struct DecodedImage {
        ImageSource source;
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
    };
    std::map<const std::uint8_t*, DecodedImage> m_images;
};

// A GDI+ brush painting `brush` over `bounds` (a gradient spans the box as CSS lays it out).
std::unique_ptr<Gdiplus::Brush> make_brush(const Brush& brush, const Gdiplus::RectF& bounds);
// The outline of a rectangle with per-corner radii (clamped to the rectangle).
void add_rounded_rect(Gdiplus::GraphicsPath& path, LogicalRect rect, CornerRadii radii);

} // namespace toolkit::win32
