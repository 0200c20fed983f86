#pragma once
// The Renderer over GDI+: draws a frame into a 32-bit premultiplied ARGB pixel buffer (the window's
// frame buffer) with antialiasing, in logical coordinates scaled by the window's scale factor.
//
// GDI+ is slow where it runs in software (under Wine every call rebuilds regions and fonts), so a frame
// draws as little through it as it can: the buffer is cleared directly (or just filled, when the first
// drawing covers it), whole-pixel solid rectangles are filled directly, and fills, borders and texts
// GDI+ has rasterised once (gdiplus_layers.h) are blended from a bounded cache. Whatever the clip stack
// makes uncertain (a drawing crossing a clip edge that is not on whole pixels, or a rounded corner of a
// clip) is drawn by GDI+ into the frame as before, with the clip applied. Drawings entirely outside the
// clip or the frame are skipped. Decoded images are cached
// by their shared data and kept at the size they are drawn when that is smaller than their own (a large
// logo in a small box keeps only the small pixels). UI thread only.

#include "toolkit/win32/gdiplus_include.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "toolkit/core/pixel_blend.h"
#include "toolkit/core/renderer.h"
#include "toolkit/win32/gdiplus_layers.h"
#include "toolkit/win32/gdiplus_text.h"

namespace toolkit::win32 {

class GdiplusRenderer final : public Renderer {
public:
    explicit GdiplusRenderer(FontCache& fonts) : m_fonts(fonts) {}

    // The pixels the next frame is drawn into: width x height, rows top-down, 4 bytes per pixel.
    void set_target(void* pixels, std::uint32_t width, std::uint32_t height);
    // Lets go of the target and of the rasterised layers: nothing is drawn until the next set_target.
    void release_pixels();
    // Off, every drawing goes through GDI+ straight into the frame (to compare both ways). On by default.
    void set_layers_enabled(bool enabled);
    // What the caches hold, in bytes of pixels, for tests and tools.
    std::size_t decoded_image_bytes() const;
    std::size_t layer_bytes() const { return m_layers.cost(); }

    void begin_frame(LogicalSize size, float scale_factor) override;
    void end_frame() override;
    void set_origin(LogicalPoint origin) override;
    void push_clip(LogicalRect rect, CornerRadii radii, float border_width) override;
    void pop_clip() override;
    void draw_rectangle(LogicalRect rect, const Brush& fill, CornerRadii radii, float border_width,
                        const Brush& border) override;
    void draw_text(LogicalRect rect, const TextDrawing& text) override;
    void draw_image(LogicalRect rect, const ImageSource& image, ImageFit fit) override;

private:
    struct DeviceRect {
        float left, top, right, bottom;
    };
    struct ClipEntry {
        LogicalPoint origin; // where the clip was pushed, to apply it to GDI+ again
        LogicalRect rect;    // inside the border
        CornerRadii radii;
        DeviceRect device;
        float device_radius[4]; // top-left, top-right, bottom-right, bottom-left
        bool whole_pixels;
    };
    enum class Placement { skip, blend, direct };

    DeviceRect device_rect(LogicalRect rect) const;
    // What to do with a drawing whose pixels cover `area`; `clip` narrows to whole-pixel clip edges.
    Placement placement(PixelRect area, PixelRect& clip) const;
    // Whether a drawing covering up to `area` (device pixels) is surely clipped away.
    bool clipped_away(DeviceRect area) const;
    // GDI+ drawing into the frame, at the current origin and clips; null without a target.
    Gdiplus::Graphics* graphics();
    // Before writing pixels directly, GDI+ must have finished its own.
    void finish_gdiplus();
    // The frame is cleared before the first drawing that writes to it.
    void clear_if_pending();
    // Blends the cached layer for `key` painted with `paint` at device position (x, y); false when the
    // caller must draw with GDI+ instead.
    bool blend_layer(LayerKey key, const Brush& paint, float x, float y);
    // A solid fill of `rects` (whole device pixels inside `bounds`) straight into the buffer; false, with
    // nothing drawn, when it cannot be.
    bool fill_pixels(std::initializer_list<DeviceRect> rects, DeviceRect bounds, const Brush& paint);
    // The image decoded, scaled to `width` x `height` device pixels (both zero: its own size); null when
    // it cannot be decoded.
    Gdiplus::Bitmap* decoded(const ImageSource& image, int width, int height);

    FontCache& m_fonts;
    StringFormats m_formats;
    std::unique_ptr<Gdiplus::Bitmap> m_target;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    PixelSurface m_surface;
    float m_scale = 1;
    LogicalPoint m_origin;
    std::vector<ClipEntry> m_clips;
    bool m_graphics_clips_current = false;
    std::optional<LogicalPoint> m_graphics_origin;
    bool m_gdiplus_pending = false;
    bool m_clear_pending = false;
    bool m_layers_enabled = true;
    LayerCache m_layers { 16u << 20, 4096 };
    // Keyed by the shared bytes, which each entry keeps alive so the address is not reused, and the size
    // kept.
    struct ImageKey {
        const std::uint8_t* bytes;
        int width, height;
        bool operator==(const ImageKey&) const = default;
    };
    struct ImageKeyHash {
        std::size_t operator()(const ImageKey& key) const;
    };
    struct DecodedImage {
        ImageSource source;
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
    };
    std::unordered_map<ImageKey, DecodedImage, ImageKeyHash> m_images;
};

} // namespace toolkit::win32
