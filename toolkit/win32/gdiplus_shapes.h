#pragma once
// The GDI+ drawing of the renderer's shapes, shared by drawing straight into a frame and by rasterising
// a cached layer, so both give the same pixels: the graphics settings, brushes (gradients laid out as CSS
// does), rounded outlines, fills and inside border rings. UI thread only.

#include "toolkit/win32/gdiplus_include.h"

#include <memory>

#include "toolkit/core/brush.h"
#include "toolkit/core/geometry.h"

namespace toolkit::win32 {

// Antialiased shapes and text, half-pixel offset, high-quality image scaling.
void prepare_graphics(Gdiplus::Graphics& graphics);

// A GDI+ brush painting `brush` over `bounds` (a gradient spans the box as CSS lays it out).
std::unique_ptr<Gdiplus::Brush> make_brush(const Brush& brush, const Gdiplus::RectF& bounds);
// The outline of a rectangle with per-corner radii (clamped to the rectangle).
void add_rounded_rect(Gdiplus::GraphicsPath& path, LogicalRect rect, CornerRadii radii);

LogicalRect inset(LogicalRect rect, float by);
CornerRadii shrink(CornerRadii radii, float by);

// The rectangle's area; `radii` already clamped.
void paint_fill(Gdiplus::Graphics& graphics, const Gdiplus::Brush& brush, LogicalRect rect, CornerRadii radii);
// The ring between the outline and the outline moved inwards by `width`; `radii` already clamped.
void paint_border(Gdiplus::Graphics& graphics, const Gdiplus::Brush& brush, LogicalRect rect, CornerRadii radii,
                  float width);

} // namespace toolkit::win32
