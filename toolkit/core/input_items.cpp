// The kinds that take input for the application: TouchArea (pointer presses, hover and clicks) and
// FocusScope (the keyboard focus and the keys that reach it).

#include "toolkit/core/item_kind_defaults.h"
#include "toolkit/core/items.h"

namespace toolkit {

namespace {

using namespace kind_defaults;

// ---- touch area

InputEventResult touch_input(ItemBase& item, const MouseEvent& event, const ItemContext&)
{
    auto& t = static_cast<TouchArea&>(item);
    using Kind = MouseEvent::Kind;
    if (!t.enabled.get()) {
        t.has_hover.set(false);
        if (t.pressed.get()) {
            t.pressed.set(false);
            t.pointer_event.call(PointerEvent { PointerButton::left, PointerEventKind::cancel });
        }
        return InputEventResult::ignored;
    }
    switch (event.kind) {
    case Kind::exit:
        t.has_hover.set(false);
        if (t.pressed.get()) {
            t.pressed.set(false);
            t.pointer_event.call(PointerEvent { PointerButton::left, PointerEventKind::cancel });
        }
        return InputEventResult::accepted;
    case Kind::wheel:
        return InputEventResult::ignored;
    case Kind::moved: {
        t.mouse_x.set(event.position.x);
        t.mouse_y.set(event.position.y);
        bool inside = own_rect(t).contains(event.position);
        t.has_hover.set(inside || t.pressed.get());
        t.pointer_event.call(PointerEvent { PointerButton::other, PointerEventKind::move });
        if (t.pressed.get()) {
            t.moved.call();
            return InputEventResult::grab_mouse;
        }
        return InputEventResult::accepted;
    }
    case Kind::pressed:
        t.mouse_x.set(event.position.x);
        t.mouse_y.set(event.position.y);
        t.has_hover.set(true);
        if (event.button == PointerButton::left) {
            t.pressed_x.set(event.position.x);
            t.pressed_y.set(event.position.y);
            t.pressed.set(true);
        }
        t.pointer_event.call(PointerEvent { event.button, PointerEventKind::down });
        return event.button == PointerButton::left ? InputEventResult::grab_mouse : InputEventResult::accepted;
    case Kind::released: {
        bool was_pressed = t.pressed.get() && event.button == PointerButton::left;
        if (was_pressed)
            t.pressed.set(false);
        t.pointer_event.call(PointerEvent { event.button, PointerEventKind::up });
        if (was_pressed && own_rect(t).contains(event.position))
            t.clicked.call();
        return InputEventResult::accepted;
    }
    }
    return InputEventResult::ignored;
}

// ---- focus scope

InputEventResult focus_scope_input(ItemBase& item, const MouseEvent& event, const ItemContext& ctx)
{
    auto& f = static_cast<FocusScope&>(item);
    if (event.kind == MouseEvent::Kind::pressed && f.enabled.get() && f.focus_on_click.get() && !f.has_focus.get())
        ctx.focus_self(FocusReason::pointer);
    return InputEventResult::ignored; // a touch area beside it still gets the press
}

KeyEventResult focus_scope_key(ItemBase& item, const KeyEvent& event, const ItemContext&)
{
    auto& f = static_cast<FocusScope&>(item);
    if (!f.enabled.get())
        return KeyEventResult::ignored;
    return event.kind == KeyEvent::Kind::pressed ? f.key_pressed.call(event) : f.key_released.call(event);
}

void focus_scope_focus(ItemBase& item, const FocusEvent& event, const ItemContext&)
{
    auto& f = static_cast<FocusScope&>(item);
    f.has_focus.set(event.focus_in);
    if (event.focus_in)
        f.focus_gained.call(event.reason);
    else
        f.focus_lost.call(event.reason);
}

bool focus_scope_accepts(const ItemBase& item, FocusReason reason)
{
    auto& f = static_cast<const FocusScope&>(item);
    if (!f.enabled.get())
        return false;
    return reason != FocusReason::tab_navigation || f.focus_on_tab_navigation.get();
}

} // namespace

const ItemKindOps TouchArea::kind_ops = [] {
    ItemKindOps ops = base_ops(ItemKind::touch_area, "touch area");
    ops.input_event = touch_input;
    ops.takes_pointer = true;
    return ops;
}();

const ItemKindOps FocusScope::kind_ops = [] {
    ItemKindOps ops = base_ops(ItemKind::focus_scope, "focus scope");
    ops.input_event = focus_scope_input;
    ops.key_event = focus_scope_key;
    ops.focus_event = focus_scope_focus;
    ops.accepts_focus = focus_scope_accepts;
    return ops;
}();

} // namespace toolkit
