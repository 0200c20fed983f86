#pragma once
// The drawing interface the window renders its item tree through. Coordinates are logical pixels relative
// to the current origin; the backend applies the window's scale factor. Implemented by the Win32 backend
// (GDI+) and by the headless recording renderer. Called only from Window::render, on the UI thread.

#include <cstddef>
#include <optional>
#include <string>

#include "toolkit/core/brush.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/image.h"
#include "toolkit/core/text.h"

namespace toolkit {

struct TextDrawing {
    std::string text;
    FontRequest font;
    Brush color;
    TextHorizontalAlignment horizontal = TextHorizontalAlignment::left;
    TextVerticalAlignment vertical = TextVerticalAlignment::top;
    TextWrap wrap = TextWrap::no_wrap;
    TextOverflow overflow = TextOverflow::clip;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void begin_frame(LogicalSize size, float scale_factor) = 0;
    virtual void end_frame() = 0;
    // Places the origin, in window coordinates, that later drawing is relative to. The window sets each
    // item's own position (the exact sum of the offsets from the root) before drawing the item, rather than
    // moving the origin forth and back, so no rounding error builds up across a tree.
    virtual void set_origin(LogicalPoint origin) = 0;
    // Limits drawing to a rounded rectangle (inside its border width) until the matching pop_clip.
    virtual void push_clip(LogicalRect rect, CornerRadii radii, float border_width) = 0;
    virtual void pop_clip() = 0;
    // A rounded rectangle: fill, then a border of the given width drawn inside the shape. Radii are clamped.
    virtual void draw_rectangle(LogicalRect rect, const Brush& fill, CornerRadii radii, float border_width,
                                const Brush& border) = 0;
    // Text inside `rect`, aligned, wrapped and clipped to it.
    virtual void draw_text(LogicalRect rect, const TextDrawing& text) = 0;
    virtual void draw_image(LogicalRect rect, const ImageSource& image, ImageFit fit) = 0;
};

} // namespace toolkit
