#pragma once
// What every built-in kind's operations table starts from: operations that draw nothing, clip nothing,
// take no input and no focus, give no layout and no accessibility; and an item's own rectangle. For the
// files that define the kinds. UI thread only.

#include <optional>
#include <string>

#include "toolkit/core/item.h"

namespace toolkit::kind_defaults {

inline void render_nothing(ItemBase&, const ItemContext&, Renderer&) {}
inline std::optional<ClipShape> no_clip(const ItemBase&) { return std::nullopt; }
inline InputFilterResult forward_to_children(ItemBase&, const MouseEvent&, const ItemContext&)
{
    return InputFilterResult::forward_to_children;
}
inline InputEventResult ignore_input(ItemBase&, const MouseEvent&, const ItemContext&)
{
    return InputEventResult::ignored;
}
inline KeyEventResult ignore_key(ItemBase&, const KeyEvent&, const ItemContext&) { return KeyEventResult::ignored; }
inline void ignore_focus(ItemBase&, const FocusEvent&, const ItemContext&) {}
inline bool refuse_focus(const ItemBase&, FocusReason) { return false; }
inline LayoutInfo no_layout(ItemBase&, Orientation, const ItemContext&) { return {}; }
inline AccessibleRole no_role(const ItemBase&) { return AccessibleRole::none; }
inline bool no_string(const ItemBase&, AccessibleStringProperty, std::string*) { return false; }

// A kind's table with every operation doing nothing.
constexpr ItemKindOps base_ops(ItemKind kind, const char* name)
{
    return ItemKindOps { kind,         name,       render_nothing, no_clip,      forward_to_children,
                         ignore_input, ignore_key, ignore_focus,   refuse_focus, no_layout,
                         no_role,      no_string };
}

constexpr ItemKindOps with_render(ItemKindOps ops, void (*render)(ItemBase&, const ItemContext&, Renderer&))
{
    ops.render = render;
    return ops;
}

// The item's rectangle in its own coordinates.
inline LogicalRect own_rect(const ItemBase& item) { return { 0, 0, item.width.get(), item.height.get() }; }

} // namespace toolkit::kind_defaults
