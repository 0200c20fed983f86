#include "ui/widgets/value_slider.h"

#include "toolkit/core/window.h"

namespace vexilo {

using toolkit::alias;
using toolkit::assign;
using toolkit::set_geometry;

void ValueSlider::init(const WidgetGlobals& globals, toolkit::WidgetPlace place)
{
    const std::shared_ptr<Palette> palette = globals->palette;
    using ColorOf = toolkit::Property<toolkit::Color> Palette::*;
    auto by_enabled = [this, palette](ColorOf on, ColorOf off) {
        return [this, palette, on, off] { return enabled.get() ? (*palette.*on).get() : (*palette.*off).get(); };
    };

    // In double precision, unclamped: a value outside the range draws past the track's ends.
    assign(value_ratio,
           [this] { return (double(value.get()) - minimum.get()) / (double(maximum.get()) - minimum.get()); });
    assign(fill_width, [this] { return double(value_ratio.get()) * width.get(); });
    assign(thumb_x, [this] { return double(value_ratio.get()) * (double(width.get()) - 18); });

    set_geometry(body, x, y, width, height);
    body.background.set(transparent);

    set_geometry(track, 0, 11, width, 4);
    track.border_radius.set(2);
    assign(track.background, by_enabled(&Palette::border, &Palette::surface_raised));

    set_geometry(fill, 0, 11, fill_width, 4);
    fill.border_radius.set(2);
    assign(fill.background, by_enabled(&Palette::accent, &Palette::accent_muted));

    set_geometry(thumb, thumb_x, 3, 18, 18);
    thumb.border_radius.set(9);
    thumb.border_width.set(2);
    assign(thumb.background, by_enabled(&Palette::surface, &Palette::surface_raised));
    assign(thumb.border_color, by_enabled(&Palette::accent_muted, &Palette::border));

    // A disabled pointer area takes no press, so neither the focus nor the value moves.
    set_geometry(pointer_area, 0, 0, width, height);
    alias(pointer_area.enabled, enabled);
    const std::uint32_t focus_node = toolkit::node_of(place, *this, focus_point);
    pointer_area.pointer_event.set_handler([this, globals, focus_node](toolkit::PointerEvent event) {
        if (event.button != toolkit::PointerButton::left || event.kind != toolkit::PointerEventKind::down)
            return;
        window_adapter_or_create(*globals)->window().set_focus_item(focus_node, toolkit::FocusReason::pointer);
        value_slider_set_from_pointer(*this, pointer_area.mouse_x.get());
    });
    // Raised only while the press lasts, also outside the slider (the pointer is grabbed).
    pointer_area.moved.set_handler([this] { value_slider_set_from_pointer(*this, pointer_area.mouse_x.get()); });

    set_geometry(
        focus_point, [this] { return width.get() / 2; }, [this] { return height.get() / 2; }, 0, 0);
    set_up_focus_point(focus_point);
    alias(focus_point.enabled, enabled);
}

void value_slider_set_from_pointer(ValueSlider& slider, float pointer_x)
{
    if (!slider.enabled.get())
        return;
    const double x = pointer_x, width = slider.width.get();
    const double minimum = slider.minimum.get(), maximum = slider.maximum.get();
    if (x <= 9)
        slider.value.set(float(minimum));
    else if (x >= width - 9)
        slider.value.set(float(maximum));
    else
        slider.value.set(float(minimum + (x - 9) / (width - 18) * (maximum - minimum)));
    slider.changed.call(slider.value.get());
}

} // namespace vexilo
