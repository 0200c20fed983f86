// The kinds that hold other items: Clip (clips its children while its flag is set), ScrollArea with its
// Viewport (the wheel and content drags move the viewport within the content).

#include <algorithm>

#include "toolkit/core/item_kind_defaults.h"
#include "toolkit/core/items.h"

namespace toolkit {

namespace {

using namespace kind_defaults;

std::optional<ClipShape> clip_shape(const ItemBase& item)
{
    auto& c = static_cast<const Clip&>(item);
    if (!c.clip.get())
        return std::nullopt;
    return ClipShape { CornerRadii::all(c.border_radius.get()), c.border_width.get() };
}

std::optional<ClipShape> scroll_clip(const ItemBase&) { return ClipShape {}; }

// Moves the viewport to (x, y), kept within the content; true when it moved.
bool scroll_viewport_to(const ScrollArea& area, Viewport& viewport, float x, float y)
{
    auto clamped = [](float offset, float area_size, float content_size) {
        float lowest = std::min(0.0f, area_size - content_size);
        return std::clamp(offset, lowest, 0.0f);
    };
    x = clamped(x, area.width.get(), viewport.width.get());
    y = clamped(y, area.height.get(), viewport.height.get());
    if (x == viewport.x.get() && y == viewport.y.get())
        return false;
    viewport.x.set(x);
    viewport.y.set(y);
    return true;
}

InputEventResult scroll_input(ItemBase& item, const MouseEvent& event, const ItemContext& ctx)
{
    auto& area = static_cast<ScrollArea&>(item);
    using Kind = MouseEvent::Kind;
    auto* viewport = item_cast<Viewport>(ctx.first_child());
    if (!viewport || !area.interactive.get()) {
        area.content_drag.reset();
        return InputEventResult::ignored;
    }
    switch (event.kind) {
    case Kind::wheel:
        if (!scroll_viewport_to(area, *viewport, viewport->x.get() + event.delta_x, viewport->y.get() + event.delta_y))
            return InputEventResult::ignored; // at the end: an outer area may scroll instead
        area.flicked.call();
        return InputEventResult::accepted;
    case Kind::pressed:
        // Only a press that no item of the content took reaches the area itself.
        if (event.button != PointerButton::left)
            return InputEventResult::ignored;
        area.content_drag = ScrollArea::ContentDrag { event.position, viewport->x.get(), viewport->y.get() };
        return InputEventResult::grab_mouse;
    case Kind::moved: {
        if (!area.content_drag)
            return InputEventResult::ignored;
        const ScrollArea::ContentDrag drag = *area.content_drag;
        if (scroll_viewport_to(area, *viewport, drag.viewport_x + event.position.x - drag.pressed_at.x,
                               drag.viewport_y + event.position.y - drag.pressed_at.y))
            area.flicked.call();
        return InputEventResult::grab_mouse;
    }
    case Kind::released:
    case Kind::exit:
        if (!area.content_drag)
            return InputEventResult::ignored;
        area.content_drag.reset();
        return InputEventResult::accepted;
    }
    return InputEventResult::ignored;
}

} // namespace

const ItemKindOps Clip::kind_ops = [] {
    ItemKindOps ops = base_ops(ItemKind::clip, "clip");
    ops.clip = clip_shape;
    return ops;
}();

const ItemKindOps ScrollArea::kind_ops = [] {
    ItemKindOps ops = base_ops(ItemKind::scroll_area, "scroll area");
    ops.clip = scroll_clip;
    ops.input_event = scroll_input;
    ops.takes_pointer = true;
    return ops;
}();

const ItemKindOps Viewport::kind_ops = base_ops(ItemKind::viewport, "viewport");

} // namespace toolkit
