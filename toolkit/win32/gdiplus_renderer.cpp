/*
 * Draws rectangles, text and images into a 32-bit pixel buffer supplied by the caller, along two
 * routes: its own blending of whole-pixel fills and cached layers, and GDI+ on a Graphics over the
 * same memory. A drawing tries its own blending where it can, and placement() tells whether the
 * clips allow that. Both routes share the clip stack, the pending clear and the pending GDI+
 * flush, which keep their writes in drawing order. A target must be set before anything is drawn,
 * and drawings, origins and clips belong between begin_frame() and end_frame().
 */
#include "toolkit/win32/gdiplus_renderer.h"

#include <shlwapi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "toolkit/win32/gdiplus_shapes.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

namespace {

Gdiplus::RectF to_rectf(LogicalRect r) { return Gdiplus::RectF(r.x, r.y, r.width, r.height); }

// Within this of a whole pixel, an edge counts as on it.
constexpr float whole_pixel_tolerance = 1.0f / 128;

// The tolerance is about 0.0078, so 10.005 counts as whole and 10.01 does not.
bool on_whole_pixel(float v) { return std::fabs(v - std::round(v)) < whole_pixel_tolerance; }

// A plain cast would round towards zero; floor takes -0.5 to -1, which matters for drawings that
// start left of or above the frame.
int floor_int(float v) { return int(std::floor(v)); }
int ceil_int(float v) { return int(std::ceil(v)); }
int round_int(float v) { return int(std::lround(v)); }

// Room around a drawing's box that antialiasing may touch.
constexpr int edge_room = 2;

LayerKey shape_key(LayerShape shape, LogicalSize size, CornerRadii radii = {}, float border_width = 0)
{
    LayerKey key;
    key.shape = shape;
    key.size = size;
    key.radii = radii;
    key.border_width = border_width;
    return key;
}

} // namespace

// The memory stays the caller's and must remain valid until the next set_target() or
// release_pixels(). The old Graphics goes first because it draws on the old bitmap; graphics()
// makes a new one when needed. Cached layers do not depend on the target and are kept.
void GdiplusRenderer::set_target(void* pixels, std::uint32_t width, std::uint32_t height)
{
    m_graphics.reset();
    m_target = std::make_unique<Gdiplus::Bitmap>(INT(width), INT(height), INT(width * 4), PixelFormat32bppPARGB,
                                                 static_cast<BYTE*>(pixels));
    m_surface = { static_cast<std::uint32_t*>(pixels), int(width), int(height) };
}

// Drops the target and the layers but keeps the decoded images. Until set_target() is called
// again, the draw methods return without drawing.
void GdiplusRenderer::release_pixels()
{
    m_graphics.reset();
    m_target.reset();
    m_surface = {};
    m_layers.clear();
}

void GdiplusRenderer::set_layers_enabled(bool enabled)
{
    m_layers_enabled = enabled;
    m_layers.clear();
}

// Counts four bytes a pixel. Entries for images that failed to decode hold no bitmap and add
// nothing.
std::size_t GdiplusRenderer::decoded_image_bytes() const
{
    std::size_t bytes = 0;
    for (const auto& [key, image] : m_images)
        if (image.bitmap)
            bytes += std::size_t(image.bitmap->GetWidth()) * image.bitmap->GetHeight() * 4;
    return bytes;
}

// The Graphics object survives from frame to frame, so its clips and transform are marked stale
// here; the scale, which is part of the transform, may have changed. A scale factor of zero or
// less becomes 1.
void GdiplusRenderer::begin_frame(LogicalSize, float scale_factor)
{
    m_clips.clear();
    m_graphics_clips_current = false;
    m_graphics_origin.reset();
    m_gdiplus_pending = false;
    m_origin = {};
    m_scale = scale_factor > 0 ? scale_factor : 1;
    // Cleared on the first write, unless that write fills the whole frame anyway.
    m_clear_pending = true;
}

// Must run before the first write that blends or goes through GDI+, or the last frame's pixels
// would show through.
void GdiplusRenderer::clear_if_pending()
{
    if (m_clear_pending && m_surface.pixels)
        std::memset(m_surface.pixels, 0, std::size_t(m_surface.width) * std::size_t(m_surface.height) * 4);
    m_clear_pending = false;
}

// Completes the GDI+ drawing so the caller can read the pixels. The clear covers a frame in which
// nothing was drawn, which would otherwise keep its old content.
void GdiplusRenderer::end_frame()
{
    finish_gdiplus();
    clear_if_pending();
    m_clips.clear();
    m_graphics_clips_current = false;
}

void GdiplusRenderer::set_origin(LogicalPoint origin) { m_origin = origin; }

GdiplusRenderer::DeviceRect GdiplusRenderer::device_rect(LogicalRect rect) const
{
    return { (m_origin.x + rect.x) * m_scale, (m_origin.y + rect.y) * m_scale,
             (m_origin.x + rect.x + rect.width) * m_scale, (m_origin.y + rect.y + rect.height) * m_scale };
}

// Clips to the inside of a border: the rectangle and its radii both shrink by the border width.
// The origin is stored with the entry, so a later set_origin() does not move the clip when
// graphics() replays it. The device values use the current scale, which holds as long as the entry
// does, since begin_frame() empties the stack.
void GdiplusRenderer::push_clip(LogicalRect rect, CornerRadii radii, float border_width)
{
    ClipEntry entry;
    entry.origin = m_origin;
    entry.rect = inset(rect, border_width);
    entry.radii = shrink(radii, border_width);
    entry.device = device_rect(entry.rect);
    entry.device_radius[0] = entry.radii.top_left * m_scale;
    entry.device_radius[1] = entry.radii.top_right * m_scale;
    entry.device_radius[2] = entry.radii.bottom_right * m_scale;
    entry.device_radius[3] = entry.radii.bottom_left * m_scale;
    entry.whole_pixels = on_whole_pixel(entry.device.left) && on_whole_pixel(entry.device.top) &&
        on_whole_pixel(entry.device.right) && on_whole_pixel(entry.device.bottom);
    m_clips.push_back(entry);
    m_graphics_clips_current = false;
}

void GdiplusRenderer::pop_clip()
{
    // A pop without a matching push is ignored.
    if (m_clips.empty())
        return;
    m_clips.pop_back();
    m_graphics_clips_current = false;
}

// Decides how a drawing that touches `area` can be made under the current clips. Skip means
// nothing of it would show; blend means own blending limited to `clip` gives the right pixels;
// direct means a clip's curved or fractional edge may cross it, so GDI+ has to clip. The tests err
// towards direct, which is slower but exact. `clip` is meant for use with blend.
GdiplusRenderer::Placement GdiplusRenderer::placement(PixelRect area, PixelRect& clip) const
{
    clip = m_surface.bounds();
    if (!area.intersects(clip))
        return Placement::skip;
    for (const ClipEntry& entry : m_clips) {
        const DeviceRect& d = entry.device;
        // Where GDI+ may still draw, and where it surely draws everything; on whole pixels both are exact.
        PixelRect outer { floor_int(d.left) - 1, floor_int(d.top) - 1, ceil_int(d.right) + 1, ceil_int(d.bottom) + 1 };
        // A clip from 10.5 to 50.5 gets an outer range of 9 to 52 and an inner range of 12 to 49;
        // what lies between may be partly covered.
        PixelRect inner { ceil_int(d.left) + 1, ceil_int(d.top) + 1, floor_int(d.right) - 1, floor_int(d.bottom) - 1 };
        if (entry.whole_pixels)
            outer = inner = { round_int(d.left), round_int(d.top), round_int(d.right), round_int(d.bottom) };
        if (!area.intersects(outer))
            return Placement::skip;
        const float* r = entry.device_radius;
        // Squares around the rounded corners, in the order of device_radius: top left, top right,
        // bottom right, bottom left. With left at 0 and radius 8 the first spans -1 to 9. Touching
        // one needs the curved clip; a radius of 0 has no curve to test.
        PixelRect corners[4] = {
            { floor_int(d.left) - 1, floor_int(d.top) - 1, ceil_int(d.left + r[0]) + 1, ceil_int(d.top + r[0]) + 1 },
            { floor_int(d.right - r[1]) - 1, floor_int(d.top) - 1, ceil_int(d.right) + 1, ceil_int(d.top + r[1]) + 1 },
            { floor_int(d.right - r[2]) - 1, floor_int(d.bottom - r[2]) - 1, ceil_int(d.right) + 1,
              ceil_int(d.bottom) + 1 },
            { floor_int(d.left) - 1, floor_int(d.bottom - r[3]) - 1, ceil_int(d.left + r[3]) + 1,
              ceil_int(d.bottom) + 1 },
        };
        for (int i = 0; i < 4; ++i)
            if (r[i] > 0 && area.intersects(corners[i]))
                return Placement::direct;
        // A clip on whole pixels can be applied by narrowing the blended rectangle. One with
        // fractional edges cannot, so the area must lie wholly inside it.
        if (entry.whole_pixels)
            clip = clip.intersected(inner);
        else if (!inner.contains(area))
            return Placement::direct;
    }
    // Clips may each meet the area and still not each other: 0 to 20 and 50 to 80 leave nothing of
    // an area from 0 to 100.
    return clip.is_empty() ? Placement::skip : Placement::blend;
}

// A cheap test to drop a drawing before fonts, layers or images are prepared for it. The box grows
// by edge_room so that an antialiased rim just inside a clip is not lost.
bool GdiplusRenderer::clipped_away(DeviceRect d) const
{
    PixelRect area { floor_int(d.left) - edge_room, floor_int(d.top) - edge_room, ceil_int(d.right) + edge_room,
                     ceil_int(d.bottom) + edge_room };
    PixelRect clip;
    return placement(area, clip) == Placement::skip;
}

// Gives the Graphics ready to draw in logical coordinates, with clips and origin brought up to
// date, or null without a target. The renderer keeps ownership. Call it when about to draw: it
// also carries out the pending clear and notes that GDI+ output must be flushed before pixels are
// written directly.
Gdiplus::Graphics* GdiplusRenderer::graphics()
{
    if (!m_target)
        return nullptr;
    if (!m_graphics) {
        m_graphics = std::make_unique<Gdiplus::Graphics>(m_target.get());
        prepare_graphics(*m_graphics);
        m_graphics_clips_current = false;
    }
    // Transforms are prepended, so a point is moved by the origin first and then scaled, matching
    // device_rect(): origin 10 and x 5 at scale 1.5 land on 22.5.
    auto set_origin = [this](LogicalPoint origin) {
        m_graphics->ResetTransform();
        m_graphics->ScaleTransform(m_scale, m_scale);
        m_graphics->TranslateTransform(origin.x, origin.y);
        m_graphics_origin = origin;
    };
    // Intersecting can only shrink the region, so after a push or pop it is rebuilt from the whole
    // stack. Each clip is set under the origin it was pushed with; changing the transform
    // afterwards does not move it.
    if (!m_graphics_clips_current) {
        m_graphics->ResetClip();
        for (const ClipEntry& entry : m_clips) {
            set_origin(entry.origin);
            if (entry.radii == CornerRadii {}) {
                m_graphics->SetClip(to_rectf(entry.rect), Gdiplus::CombineModeIntersect);
            } else {
                Gdiplus::GraphicsPath path;
                add_rounded_rect(path, entry.rect, entry.radii);
                m_graphics->SetClip(&path, Gdiplus::CombineModeIntersect);
            }
        }
        m_graphics_clips_current = true;
    }
    // Replaying the clips leaves the last clip's origin in the transform, so this check has to
    // come after it.
    if (!m_graphics_origin || !(*m_graphics_origin == m_origin))
        set_origin(m_origin);
    clear_if_pending();
    m_gdiplus_pending = true;
    return m_graphics.get();
}

// GDI+ may hold drawing back. Without a synchronous flush, an earlier GDI+ drawing could land on
// top of pixels blended later.
void GdiplusRenderer::finish_gdiplus()
{
    if (m_gdiplus_pending && m_graphics)
        m_graphics->Flush(Gdiplus::FlushIntentionSync);
    m_gdiplus_pending = false;
}

// Fills rectangles with a solid colour without GDI+. True means the drawing is dealt with, also
// when it is clipped away; false means nothing was written and the caller must use another route.
// `bounds` must enclose the rectangles, since it alone is tested against the clips, and they must
// not overlap, or a translucent colour would be blended twice.
bool GdiplusRenderer::fill_pixels(std::initializer_list<DeviceRect> rects, DeviceRect bounds, const Brush& paint)
{
    if (!m_layers_enabled || !paint.is_solid() || !m_surface.pixels)
        return false;
    // Checked for all rectangles before any is filled, so a refusal never leaves half a drawing
    // behind.
    for (const DeviceRect& d : rects)
        if (!on_whole_pixel(d.left) || !on_whole_pixel(d.top) || !on_whole_pixel(d.right) || !on_whole_pixel(d.bottom))
            return false;
    PixelRect clip;
    switch (placement(
        { round_int(bounds.left), round_int(bounds.top), round_int(bounds.right), round_int(bounds.bottom) }, clip)) {
    case Placement::skip:
        return true;
    case Placement::direct:
        return false;
    case Placement::blend:
        break;
    }
    finish_gdiplus();
    std::uint32_t color = premultiply(paint.color());
    const DeviceRect& first = *rects.begin();
    PixelRect frame = m_surface.bounds();
    // While the clear is pending nothing has been written this frame, so the fill has no earlier
    // drawing to blend with. The shortcut also needs a clip that was not narrowed and a single
    // rectangle that covers the frame; a border's strips go the long way.
    if (m_clear_pending && rects.size() == 1 && clip == frame &&
        PixelRect { round_int(first.left), round_int(first.top), round_int(first.right), round_int(first.bottom) }
            .contains(frame)) {
        // Over a cleared frame a fill is its own colour: one pass instead of clearing and blending.
        std::fill(m_surface.pixels, m_surface.pixels + std::size_t(frame.right) * std::size_t(frame.bottom), color);
        m_clear_pending = false;
        return true;
    }
    clear_if_pending();
    for (const DeviceRect& d : rects)
        fill_over(m_surface, { round_int(d.left), round_int(d.top), round_int(d.right), round_int(d.bottom) }, color,
                  clip);
    return true;
}

// Blends the drawing from its cached layer, making the layer on a miss; x and y are its device
// position. True means dealt with, also when nothing shows; false means no pixel was written and
// the caller should draw with GDI+. The key arrives with shape and text filled in; scale,
// sub-pixel position and gradient are added here.
bool GdiplusRenderer::blend_layer(LayerKey key, const Brush& paint, float x, float y)
{
    if (!m_layers_enabled || !m_surface.pixels)
        return false;
    key.scale = m_scale;
    // Splits the position into a whole pixel and 0 to 63 steps, rounding the whole part down.
    // 10.25 is 656 steps: pixel 10, step 16. -0.25 is -16 steps: pixel -1, step 48. Plain division
    // would round towards zero and give negative steps.
    long steps_x = std::lround(x * subpixel_steps), steps_y = std::lround(y * subpixel_steps);
    long whole_x = steps_x >= 0 ? steps_x / subpixel_steps : -((-steps_x + subpixel_steps - 1) / subpixel_steps);
    long whole_y = steps_y >= 0 ? steps_y / subpixel_steps : -((-steps_y + subpixel_steps - 1) / subpixel_steps);
    key.subpixel_x = int(steps_x - whole_x * subpixel_steps);
    key.subpixel_y = int(steps_y - whole_y * subpixel_steps);
    if (!paint.is_solid())
        key.gradient = paint;
    // Large drawings would cost more memory than they save time.
    float pixels = key.size.width * key.scale * key.size.height * key.scale;
    // Both limits come to about 1 MiB: 2^18 pixels of four bytes for a gradient, 2^20 of one byte
    // for a mask. A 600 x 600 shape (360,000 pixels) is cached in a solid colour but not with a
    // gradient.
    if (pixels > (key.gradient ? float(1 << 18) : float(1 << 20)))
        return false;

    // The layer is needed before the clips are tested, because its ink decides which pixels the
    // drawing touches.
    Layer* layer = m_layers.find(key);
    if (!layer) {
        const Gdiplus::Font* font = nullptr;
        const Gdiplus::StringFormat* format = nullptr;
        if (key.shape == LayerShape::text) {
            font = &m_fonts.font(key.font);
            format = &m_formats.get(key.horizontal, key.vertical, key.wrap, key.overflow);
        }
        Layer made = rasterise_layer(key, font, format);
        // The cost counts the text too, as the cached key holds a copy of it.
        std::size_t cost = made.cost() + key.text.size();
        layer = &m_layers.insert(key, std::move(made), cost);
    }
    int width = key.gradient ? layer->image.width : layer->mask.width;
    int height = key.gradient ? layer->image.height : layer->mask.height;
    PixelRect area { int(whole_x) + layer->x, int(whole_y) + layer->y, int(whole_x) + layer->x + width,
                     int(whole_y) + layer->y + height };
    // A layer without ink, such as a text of spaces, counts as drawn, so the caller does not try
    // again with GDI+.
    if (area.is_empty())
        return true; // nothing to draw
    PixelRect clip;
    switch (placement(area, clip)) {
    case Placement::skip:
        return true;
    case Placement::direct:
        return false;
    case Placement::blend:
        break;
    }
    // Earlier GDI+ drawing must reach the buffer, and the frame must be cleared, before the blend
    // reads the pixels beneath it.
    finish_gdiplus();
    clear_if_pending();
    if (key.gradient)
        blend_image_over(m_surface, area.left, area.top, layer->image, clip);
    else
        blend_mask_over(m_surface, area.left, area.top, layer->mask, premultiply(paint.color()), clip);
    return true;
}

// Paints the fill, then the border over it. Both go from the cheapest route to the dearest:
// whole-pixel fills if the corners are square, then a cached layer, then GDI+ itself. Empty
// rectangles and invisible paints are left out.
void GdiplusRenderer::draw_rectangle(LogicalRect rect, const Brush& fill, CornerRadii radii, float border_width,
                                     const Brush& border)
{
    if (!m_target || rect.is_empty())
        return;
    bool fill_visible = !fill.is_transparent();
    bool border_visible = border_width > 0 && !border.is_transparent();
    if (!fill_visible && !border_visible)
        return;
    DeviceRect outer = device_rect(rect);
    if (clipped_away(outer))
        return;
    // Clamped before the keys are built, so radii too large for the rectangle share a layer with
    // the clamped ones.
    radii = radii.clamped_to({ rect.width, rect.height });
    bool rounded = !(radii == CornerRadii {});
    LogicalSize size { rect.width, rect.height };
    if (fill_visible) {
        bool done = (!rounded && fill_pixels({ outer }, outer, fill)) ||
            blend_layer(shape_key(LayerShape::fill, size, radii), fill, outer.left, outer.top);
        if (!done)
            if (Gdiplus::Graphics* g = graphics())
                paint_fill(*g, *make_brush(fill, to_rectf(rect)), rect, radii);
    }
    if (border_visible) {
        // Half the shorter side is the most a ring can take: a border of 8 on a 20 x 10 rectangle
        // becomes 5, where the top and bottom strips meet without overlapping.
        float width = std::min(border_width, std::min(rect.width, rect.height) / 2);
        bool done = false;
        if (!rounded) {
            // A square ring on whole pixels is four strips.
            DeviceRect in = device_rect(inset(rect, width));
            // The top and bottom strips take the full width and the side strips fit between them,
            // so the corners are blended once even in a translucent colour.
            done = fill_pixels({ { outer.left, outer.top, outer.right, in.top },
                                 { outer.left, in.bottom, outer.right, outer.bottom },
                                 { outer.left, in.top, in.left, in.bottom },
                                 { in.right, in.top, outer.right, in.bottom } },
                               outer, border);
        }
        if (!done)
            done = blend_layer(shape_key(LayerShape::border, size, radii, width), border, outer.left, outer.top);
        if (!done)
            if (Gdiplus::Graphics* g = graphics())
                paint_border(*g, *make_brush(border, to_rectf(rect)), rect, radii, border_width);
    }
}

// Draws from a cached layer if possible, else with DrawString under the current clips. The layer
// key takes in the box size and all layout settings, since they shape the pixels; the colour stays
// out and tints the mask when blending.
void GdiplusRenderer::draw_text(LogicalRect rect, const TextDrawing& text)
{
    if (!m_target || text.text.empty() || rect.is_empty() || text.color.is_transparent())
        return;
    DeviceRect box = device_rect(rect);
    // GDI+ clips text to its box only roughly: allow a line's height around it.
    float room = (text.font.size > 0 ? text.font.size : default_font_size) * m_scale;
    // Font size 12 at scale 1.5 allows 18 pixels on each side.
    if (clipped_away({ box.left - room, box.top - room, box.right + room, box.bottom + room }))
        return;
    LayerKey key = shape_key(LayerShape::text, { rect.width, rect.height });
    key.text = text.text;
    key.font = text.font;
    key.horizontal = text.horizontal;
    key.vertical = text.vertical;
    key.wrap = text.wrap;
    key.overflow = text.overflow;
    // The key is moved away here, so the fallback below reads from `text` and not from the key.
    if (blend_layer(std::move(key), text.color, box.left, box.top))
        return;
    Gdiplus::Graphics* g = graphics();
    if (!g)
        return;
    Gdiplus::Font& font = m_fonts.font(text.font);
    const Gdiplus::StringFormat& format = m_formats.get(text.horizontal, text.vertical, text.wrap, text.overflow);
    std::wstring wide = platform::to_wide(text.text);
    Gdiplus::RectF bounds = to_rectf(rect);
    auto brush = make_brush(text.color, bounds);
    g->DrawString(wide.c_str(), INT(wide.size()), &font, bounds, &format, brush.get());
}

namespace {

// Null when the stream cannot be made or GDI+ cannot read the data. Despite the name, GDI+ picks
// the decoder from the data, so its other formats load too.
std::unique_ptr<Gdiplus::Bitmap> decode_png(std::span<const std::uint8_t> bytes)
{
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    // SHCreateMemStream copies the bytes, so the stream does not depend on the caller's memory.
    platform::ComPtr<IStream> stream;
    *stream.put() = SHCreateMemStream(bytes.data(), UINT(bytes.size()));
    if (stream) {
        bitmap.reset(Gdiplus::Bitmap::FromStream(stream.get()));
        if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok)
            bitmap.reset();
    }
    return bitmap;
}

// The image scaled to `width` x `height` the way drawing it scaled into a frame would (prepare_graphics'
// interpolation and pixel offset), over transparent pixels; null when GDI+ fails.
std::unique_ptr<Gdiplus::Bitmap> scaled_copy(Gdiplus::Bitmap& image, int width, int height)
{
    auto scaled = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
    if (scaled->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    Gdiplus::Graphics graphics(scaled.get());
    prepare_graphics(graphics);
    // Source copy writes colour and alpha as they are instead of blending them with the empty
    // bitmap.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    if (graphics.DrawImage(&image, Gdiplus::RectF(0, 0, float(width), float(height))) != Gdiplus::Ok)
        return nullptr;
    return scaled;
}

} // namespace

// Images are told apart by the address of their bytes, not by content. The different shifts keep
// 100 x 50 and 50 x 100 of one image apart.
std::size_t GdiplusRenderer::ImageKeyHash::operator()(const ImageKey& key) const
{
    return std::hash<const void*>()(key.bytes) ^ (std::size_t(key.width) << 1) ^ (std::size_t(key.height) << 17);
}

// Returns the image at the given pixel size, or at its own size for 0 x 0, decoding it on the
// first request; null if that fails. The cache owns the bitmap, so use the pointer before the next
// call: a miss with more than 64 entries stored empties the whole cache.
Gdiplus::Bitmap* GdiplusRenderer::decoded(const ImageSource& image, int width, int height)
{
    const ImageKey key { image.bytes().data(), width, height };
    auto found = m_images.find(key);
    if (found != m_images.end())
        return found->second.bitmap.get();
    std::unique_ptr<Gdiplus::Bitmap> bitmap = decode_png(image.bytes());
    // Kept at the size it is drawn: the full-size pixels go once the scaled ones exist.
    if (bitmap && width > 0 && height > 0)
        bitmap = scaled_copy(*bitmap, width, height);
    // A broken image is remembered as missing, so it is not decoded again every frame.
    if (m_images.size() > 64)
        m_images.clear();
    // Taken before the bitmap is moved into the cache; the bitmap stays at the same address.
    Gdiplus::Bitmap* result = bitmap.get();
    m_images.emplace(key, DecodedImage { image, std::move(bitmap) });
    return result;
}

// Fits the image into the rectangle and draws it with GDI+, from a cached bitmap that is scaled
// down beforehand where that saves work.
void GdiplusRenderer::draw_image(LogicalRect rect, const ImageSource& image, ImageFit fit)
{
    if (!m_target || image.empty() || rect.is_empty() || clipped_away(device_rect(rect)))
        return;
    // The header gives the natural size; only an image that is not a PNG needs decoding to learn it.
    LogicalSize natural = image.intrinsic_size();
    // Asks for 0 x 0, the unscaled entry, which is used again below if the image is not drawn
    // smaller.
    if (natural.width <= 0 || natural.height <= 0) {
        Gdiplus::Bitmap* full = decoded(image, 0, 0);
        if (!full)
            return;
        natural = { float(full->GetWidth()), float(full->GetHeight()) };
    }
    LogicalRect placed = fit_image(natural, rect, fit);
    // Drawn smaller than it is, the image is kept scaled to its device pixels; drawn at its size or larger,
    // it is kept as it is and GDI+ scales it while drawing.
    int width = std::max(1, round_int(placed.width * m_scale)),
        height = std::max(1, round_int(placed.height * m_scale));
    // An image of 100 x 50 placed at 40 x 20 with scale 1.5 is cached at 60 x 30. Placed at 100 x
    // 50 it would need 150 x 75, so the unscaled entry serves. Being smaller along one axis is
    // enough for a scaled copy.
    if (float(width) >= natural.width && float(height) >= natural.height)
        width = height = 0;
    Gdiplus::Bitmap* bitmap = decoded(image, width, height);
    if (!bitmap)
        return;
    Gdiplus::Graphics* g = graphics();
    if (!g)
        return;
    // The fitted image may reach beyond the rectangle, so it is clipped to it. Restoring the state
    // afterwards brings back the clip region that m_graphics_clips_current vouches for; without
    // it, later drawings would be cut to this rectangle.
    auto state = g->Save();
    g->SetClip(to_rectf(rect), Gdiplus::CombineModeIntersect);
    g->DrawImage(bitmap, to_rectf(placed));
    g->Restore(state);
}

} // namespace toolkit::win32
