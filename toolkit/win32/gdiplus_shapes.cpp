/*
 * Builds GDI+ paths and brushes from the toolkit's rectangles, radii and brushes, and fills them.
 * A caller sets up its graphics once with prepare_graphics, gets a brush from make_brush, then
 * passes both to paint_fill or paint_border, which take their outlines from add_rounded_rect.
 * Nothing is kept between calls.
 */
#include "toolkit/win32/gdiplus_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace toolkit::win32 {

namespace {

Gdiplus::Color to_gdiplus(Color c) { return Gdiplus::Color(c.alpha(), c.red(), c.green(), c.blue()); }

} // namespace

void prepare_graphics(Gdiplus::Graphics& graphics)
{
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Puts whole coordinates on pixel edges instead of pixel centres, so a rectangle from 0 to 10
    // covers exactly ten pixels without blurred sides.
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
}

LogicalRect inset(LogicalRect r, float by)
{
    // The size stops at zero: a width of 10 inset by 6 gives 0, not -2, while x still moves by 6.
    return { r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by), std::max(0.0f, r.height - 2 * by) };
}

CornerRadii shrink(CornerRadii radii, float by)
{
    auto s = [by](float r) { return std::max(0.0f, r - by); };
    return { s(radii.top_left), s(radii.top_right), s(radii.bottom_right), s(radii.bottom_left) };
}

void add_rounded_rect(Gdiplus::GraphicsPath& path, LogicalRect rect, CornerRadii radii)
{
    CornerRadii r = radii.clamped_to({ rect.width, rect.height });
    float left = rect.x, top = rect.y, right = rect.x + rect.width, bottom = rect.y + rect.height;
    path.StartFigure();
    // (x, y) is the top-left of the arc's bounding box, or the corner itself when the radius is 0.
    // Angles run clockwise from the right, so 180 starts on the left side and ends on the top one.
    // GDI+ joins successive pieces with straight lines, which become the sides.
    auto corner = [&path](float x, float y, float radius, float start) {
        if (radius > 0)
            path.AddArc(x, y, 2 * radius, 2 * radius, start, 90);
        else
            path.AddLine(x, y, x, y);
    };
    corner(left, top, r.top_left, 180);
    corner(r.top_right > 0 ? right - 2 * r.top_right : right, top, r.top_right, 270);
    corner(r.bottom_right > 0 ? right - 2 * r.bottom_right : right,
           r.bottom_right > 0 ? bottom - 2 * r.bottom_right : bottom, r.bottom_right, 0);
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
    // The box's extent along the direction: 100 x 50 gives 100 at 90 degrees and about 106 at 45.
    float length = std::fabs(bounds.Width * dx) + std::fabs(bounds.Height * dy);
    float cx = bounds.X + bounds.Width / 2, cy = bounds.Y + bounds.Height / 2;
    Gdiplus::PointF start(cx - dx * length / 2, cy - dy * length / 2), end(cx + dx * length / 2, cy + dy * length / 2);
    // A box of height 0 at 0 degrees leaves start and end equal, which cannot define a gradient.
    if (length <= 0)
        return std::make_unique<Gdiplus::SolidBrush>(to_gdiplus(brush.color()));
    std::vector<GradientStop> stops = gradient->stops;
    // Stable, so two stops at the same position keep their order and a hard colour change keeps
    // its direction.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
    std::vector<Gdiplus::Color> colors;
    std::vector<Gdiplus::REAL> positions;
    // GDI+ requires positions to begin at 0 and end at 1: stops at 0.2 and 0.8 become 0, 0.2, 0.8,
    // 1 with the end colours repeated.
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

void paint_fill(Gdiplus::Graphics& graphics, const Gdiplus::Brush& brush, LogicalRect rect, CornerRadii radii)
{
    if (radii == CornerRadii {}) {
        graphics.FillRectangle(&brush, Gdiplus::RectF(rect.x, rect.y, rect.width, rect.height));
        return;
    }
    Gdiplus::GraphicsPath path;
    add_rounded_rect(path, rect, radii);
    graphics.FillPath(&brush, &path);
}

void paint_border(Gdiplus::Graphics& graphics, const Gdiplus::Brush& brush, LogicalRect rect, CornerRadii radii,
                  float width)
{
    // At most half the shorter side: 20 x 10 with width 8 uses 5, and the ring fills the whole
    // shape.
    width = std::min(width, std::min(rect.width, rect.height) / 2);
    // Alternate mode leaves the area inside both outlines empty; they run the same way round, so
    // winding mode would fill it.
    Gdiplus::GraphicsPath ring(Gdiplus::FillModeAlternate);
    add_rounded_rect(ring, rect, radii);
    add_rounded_rect(ring, inset(rect, width), shrink(radii, width));
    graphics.FillPath(&brush, &ring);
}

} // namespace toolkit::win32
