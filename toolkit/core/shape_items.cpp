// The kinds that only draw: the window item's background, the three rectangles and the image.

#include "toolkit/core/item_kind_defaults.h"
#include "toolkit/core/items.h"
#include "toolkit/core/renderer.h"

namespace toolkit {

namespace {

using namespace kind_defaults;

void render_window(ItemBase& item, const ItemContext&, Renderer& r)
{
    auto& w = static_cast<WindowItem&>(item);
    r.draw_rectangle(own_rect(w), w.background.get(), {}, 0, Brush());
}

void render_rectangle(ItemBase& item, const ItemContext&, Renderer& r)
{
    auto& rect = static_cast<FillRectangle&>(item);
    const Brush& fill = rect.background.get();
    if (!fill.is_transparent())
        r.draw_rectangle(own_rect(rect), fill, {}, 0, Brush());
}

void render_border_rectangle(ItemBase& item, const ItemContext&, Renderer& r)
{
    auto& b = static_cast<BorderRectangle&>(item);
    LogicalRect rect = own_rect(b);
    r.draw_rectangle(rect, b.background.get(),
                     CornerRadii::all(b.border_radius.get()).clamped_to({ rect.width, rect.height }),
                     b.border_width.get(), b.border_color.get());
}

void render_corner_rectangle(ItemBase& item, const ItemContext&, Renderer& r)
{
    auto& b = static_cast<CornerRectangle&>(item);
    LogicalRect rect = own_rect(b);
    CornerRadii radii { b.border_top_left_radius.get(), b.border_top_right_radius.get(),
                        b.border_bottom_right_radius.get(), b.border_bottom_left_radius.get() };
    r.draw_rectangle(rect, b.background.get(), radii.clamped_to({ rect.width, rect.height }), b.border_width.get(),
                     b.border_color.get());
}

void render_image(ItemBase& item, const ItemContext&, Renderer& r)
{
    auto& image = static_cast<Image&>(item);
    const ImageSource& source = image.source.get();
    if (!source.empty())
        r.draw_image(own_rect(image), source, image.image_fit.get());
}

LayoutInfo layout_image(ItemBase& item, Orientation o, const ItemContext&)
{
    LogicalSize size = static_cast<Image&>(item).source.get().intrinsic_size();
    LayoutInfo info;
    info.preferred = o == Orientation::horizontal ? size.width : size.height;
    return info;
}

AccessibleRole image_role(const ItemBase&) { return AccessibleRole::image; }

} // namespace

const ItemKindOps WindowItem::kind_ops = with_render(base_ops(ItemKind::window, "window"), render_window);

const ItemKindOps FillRectangle::kind_ops = with_render(base_ops(ItemKind::rectangle, "rectangle"), render_rectangle);
const ItemKindOps BorderRectangle::kind_ops =
    with_render(base_ops(ItemKind::border_rectangle, "bordered rectangle"), render_border_rectangle);
const ItemKindOps CornerRectangle::kind_ops =
    with_render(base_ops(ItemKind::corner_rectangle, "per-corner rectangle"), render_corner_rectangle);

const ItemKindOps Image::kind_ops = [] {
    ItemKindOps ops = with_render(base_ops(ItemKind::image, "image"), render_image);
    ops.layout_info = layout_image;
    ops.accessible_role = image_role;
    return ops;
}();

} // namespace toolkit
