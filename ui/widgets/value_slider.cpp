#include "ui/widgets/value_slider.h"

namespace vexilo {

using toolkit::assign;
using toolkit::item;
using toolkit::set_geometry;

toolkit::TreeDeclaration ValueSlider::declaration()
{
    return item<&ValueSlider::body>({ item<&ValueSlider::track>(), item<&ValueSlider::fill>(),
                                      item<&ValueSlider::thumb>(), item<&ValueSlider::pointer_area>(),
                                      item<&ValueSlider::focus_point>() });
}

void ValueSlider::init(const WidgetGlobals&, toolkit::WidgetPlace)
{
    // In double precision, unclamped: a value outside the range draws past the track's ends.
    assign(value_ratio,
           [this] { return (double(value.get()) - minimum.get()) / (double(maximum.get()) - minimum.get()); });
    assign(fill_width, [this] { return double(value_ratio.get()) * width.get(); });
    assign(thumb_x, [this] { return double(value_ratio.get()) * (double(width.get()) - 18); });

    set_geometry(body, x, y, width, height);
    set_geometry(track, 0, 11, width, 4);
    set_geometry(fill, 0, 11, fill_width, 4);
    set_geometry(thumb, thumb_x, 3, 18, 18);
    set_geometry(pointer_area, 0, 0, width, height);
    set_geometry(
        focus_point, [this] { return width.get() / 2; }, [this] { return height.get() / 2; }, 0, 0);
}

void value_slider_set_from_pointer(ValueSlider&, float) {}

} // namespace vexilo
