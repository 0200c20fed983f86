#include "toolkit/win32/gdiplus_renderer.h"

#include <shlwapi.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/win32/native.h"

namespace toolkit::win32 {

namespace {

Gdiplus::Color to_gdiplus(Color c) { return Gdiplus::Color(c.alpha(), c.red(), c.green(), c.blue()); }

Gdiplus::RectF to_rectf(LogicalRect r) { return Gdiplus::RectF(r.x, r.y, r.width, r.height); }

LogicalRect inset(LogicalRect r, float by)
{
    return { r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by), std::max(0.0f, r.height - 2 * by) };
}

CornerRadii shrink(CornerRadii radii, float by)
{
    auto s = [by](float r) { return std::max(0.0f, r - by); };
    return { s(radii.top_left), s(radii.top_right), s(radii.bottom_right), s(radii.bottom_left) };
}

} // namespace

void add_rounded_rect(Gdiplus::GraphicsPath& path, LogicalRect rect, CornerRadii radii)
{
    CornerRadii r = radii.clamped_to({ rect.width, rect.height });
    float left = rect.x, top = rect.y, right = rect.x + rect.width, bottom = rect.y + rect.height;
    path.StartFigure();
    auto corner = [&path](float x, float y, float radius, float start) {
        if (radius > 0)
            path.AddArc(x, y, 2 * radius, 2 * radius, start, 90);
        else
            path.AddLine(x, y, x, y);
    };
    corner(left, top, r.top_left, 180);
    corner(r.top_right > 0 ? right - 2 * r.top_right : right, top, r.top_right, 270);
    corner(r.bottom_right > 0 ? right - 2 * r.bottom_right : right, r.bottom_right > 0 ? bottom - 2 * r.bottom_right : bottom,
           r.bottom_right, 0);
    corner(left, r.bottom_left > 0 ? bottom - 2 * r.bottom_left : bottom, r.bottom_left, 90);
    path.CloseFigure();
}

std::unique_ptr<Gdiplus::Brush> make_brush(const Brush& brush, const Gdiplus::RectF& bounds)
{
    const LinearGradient* gradient = brush.gradient();
    if (!gradient || gradient->stops.size() < 2)
        return std::make_unique<Gdiplus::SolidBrush>(to_gdiplus(brush.color()));
    // CSS: 0 degrees runs bottom to top, 90 left to right; the line is long enough for the corners.
    float radians = gradient->angle * std::numbers::pi_v<float> / 180.0f;
    float dx = std::sin(radians), dy = -std::cos(radians);
    float length = std::fabs(bounds.Width * dx) + std::fabs(bounds.Height * dy);
    float cx = bounds.X + bounds.Width / 2, cy = bounds.Y + bounds.Height / 2;
    Gdiplus::PointF start(cx - dx * length / 2, cy - dy * length / 2), end(cx + dx * length / 2, cy + dy * length / 2);
    if (length <= 0)
        return std::make_unique<Gdiplus::SolidBrush>(to_gdiplus(brush.color()));
    std::vector<GradientStop> stops = gradient->stops;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
    std::vector<Gdiplus::Color> colors;
    std::vector<Gdiplus::REAL> positions;
    if (stops.front().position > 0) {
        colors.push_back(to_gdiplus(stops.front().color));
        positions.push_back(0);
    }
    for (const auto& stop : stops) {
        colors.push_back(to_gdiplus(stop.color));
        positions.push_back(std::clamp(stop.position, 0.0f, 1.0f));
    }
    if (positions.back() < 1) {
        colors.push_back(to_gdiplus(stops.back().color));
        positions.push_back(1);
    }
    auto result = std::make_unique<Gdiplus::LinearGradientBrush>(start, end, colors.front(), colors.back());
    result->SetInterpolationColors(colors.data(), positions.data(), INT(colors.size()));
    // Antialiased edges sample just outside the line; mirroring keeps them at the end colours.
    result->SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    return result;
}

void GdiplusRenderer::set_target(void* pixels, std::uint32_t width, std::uint32_t height)
{
    m_graphics.reset();
    m_target = std::make_unique<Gdiplus::Bitmap>(INT(width), INT(height), INT(width * 4), PixelFormat32bppPARGB,
                                                 static_cast<BYTE*>(pixels));
}

void GdiplusRenderer::begin_frame(LogicalSize, float scale_factor)
{
    m_clips.clear();
    if (!m_target)
        return;
    m_graphics = std::make_unique<Gdiplus::Graphics>(m_target.get());
    m_graphics->Clear(Gdiplus::Color(0, 0, 0, 0));
    m_graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    m_graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    m_graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    m_graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    m_graphics->ScaleTransform(scale_factor > 0 ? scale_factor : 1, scale_factor > 0 ? scale_factor : 1);
}

void GdiplusRenderer::end_frame()
{
    if (m_graphics)
        m_graphics->Flush(Gdiplus::FlushIntentionSync);
    m_graphics.reset();
    m_clips.clear();
}

void GdiplusRenderer::translate(float dx, float dy)
{
    if (m_graphics)
        m_graphics->TranslateTransform(dx, dy);
}

void GdiplusRenderer::push_clip(LogicalRect rect, CornerRadii radii, float border_width)
{
    if (!m_graphics)
        return;
    m_clips.push_back(m_graphics->Save());
    LogicalRect inner = inset(rect, border_width);
    CornerRadii inner_radii = shrink(radii, border_width);
    if (inner_radii == CornerRadii {}) {
        m_graphics->SetClip(to_rectf(inner), Gdiplus::CombineModeIntersect);
        return;
    }
    Gdiplus::GraphicsPath path;
    add_rounded_rect(path, inner, inner_radii);
    m_graphics->SetClip(&path, Gdiplus::CombineModeIntersect);
}

void GdiplusRenderer::pop_clip()
{
    if (!m_graphics || m_clips.empty())
        return;
    m_graphics->Restore(m_clips.back());
    m_clips.pop_back();
}

void GdiplusRenderer::draw_rectangle(LogicalRect rect, const Brush& fill, CornerRadii radii, float border_width,
                                     const Brush& border)
{
    if (!m_graphics || rect.is_empty())
        return;
    radii = radii.clamped_to({ rect.width, rect.height });
    Gdiplus::RectF bounds = to_rectf(rect);
    bool rounded = !(radii == CornerRadii {});
    if (!fill.is_transparent()) {
        auto brush = make_brush(fill, bounds);
        if (rounded) {
            Gdiplus::GraphicsPath path;
            add_rounded_rect(path, rect, radii);
            m_graphics->FillPath(brush.get(), &path);
        } else {
            m_graphics->FillRectangle(brush.get(), bounds);
        }
    }
    if (border_width > 0 && !border.is_transparent()) {
        // The border is the ring between the outline and the outline moved inwards by its width.
        float width = std::min(border_width, std::min(rect.width, rect.height) / 2);
        Gdiplus::GraphicsPath ring(Gdiplus::FillModeAlternate);
        add_rounded_rect(ring, rect, radii);
        add_rounded_rect(ring, inset(rect, width), shrink(radii, width));
        auto brush = make_brush(border, bounds);
        m_graphics->FillPath(brush.get(), &ring);
    }
}

void GdiplusRenderer::draw_text(LogicalRect rect, const TextDrawing& text)
{
    if (!m_graphics || text.text.empty() || rect.is_empty() || text.color.is_transparent())
        return;
    Gdiplus::Font& font = m_fonts.font(text.font);
    std::wstring wide = widen(text.text);
    auto key = std::make_tuple(text.horizontal, text.vertical, text.wrap, text.overflow);
    auto& format = m_formats[key];
    if (!format)
        format = make_string_format(text.horizontal, text.vertical, text.wrap, text.overflow);
    Gdiplus::RectF bounds = to_rectf(rect);
    auto brush = make_brush(text.color, bounds);
    m_graphics->DrawString(wide.c_str(), INT(wide.size()), &font, bounds, format.get(), brush.get());
}

Gdiplus::Bitmap* GdiplusRenderer::decoded(const ImageSource& image)
{
    const std::uint8_t* key = image.bytes().data();
    auto found = m_images.find(key);
    if (found != m_images.end())
        return found->second.bitmap.get();
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    ComRef<IStream> stream;
    *stream.put() = SHCreateMemStream(image.bytes().data(), UINT(image.bytes().size()));
    if (stream) {
        bitmap.reset(Gdiplus::Bitmap::FromStream(stream.get()));
        if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok)
            bitmap.reset();
    }
    // A broken image is remembered as missing, so it is not decoded again every frame.
    if (m_images.size() > 64)
        m_images.clear();
    Gdiplus::Bitmap* result = bitmap.get();
    m_images.emplace(key, DecodedImage { image, std::move(bitmap) });
    return result;
}

void GdiplusRenderer::draw_image(LogicalRect rect, const ImageSource& image, ImageFit fit)
{
    if (!m_graphics || image.empty() || rect.is_empty())
        return;
    Gdiplus::Bitmap* bitmap = decoded(image);
    if (!bitmap)
        return;
    LogicalSize natural { float(bitmap->GetWidth()), float(bitmap->GetHeight()) };
    LogicalRect placed = fit_image(natural, rect, fit);
    auto state = m_graphics->Save();
    m_graphics->SetClip(to_rectf(rect), Gdiplus::CombineModeIntersect);
    m_graphics->DrawImage(bitmap, to_rectf(placed));
    m_graphics->Restore(state);
}

} // namespace toolkit::win32
