#pragma once
// The common part of every built-in item and the operations table of an item kind.
//
// An item is a plain struct of properties deriving from ItemBase; its kind's ItemKindOps says how it
// draws, takes pointer, key and focus events, and what its layout and accessibility defaults are. The
// operations receive the item as its ItemBase, which the kind's own table alone turns back into the kind
// (static_cast), and an ItemContext that names the item's place (tree and node) and gives access to the
// window. UI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/core/accessibility.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/input.h"
#include "toolkit/core/item_tree.h"
#include "toolkit/core/property.h"
#include "toolkit/core/text.h"

namespace toolkit {

class Renderer;
class Window;

enum class ItemKind : std::uint8_t {
    window,
    text,
    wrapping_text,
    rectangle,
    border_rectangle,
    corner_rectangle,
    clip,
    scroll_area,
    viewport,
    touch_area,
    focus_scope,
    text_input,
    image,
};

struct ItemBase {
    Property<float> x, y, width, height;
    LogicalRect geometry() const { return { x.get(), y.get(), width.get(), height.get() }; }
};

// Where an item sits while an operation runs, and what it may ask of its window.
class ItemContext {
public:
    ItemContext(Window& window, ComponentRef tree, std::uint32_t index) : m_window(window), m_tree(tree), m_index(index)
    {
    }
    Window& window() const { return m_window; }
    ComponentRef tree() const { return m_tree; }
    std::uint32_t index() const { return m_index; }

    TextLayout& text_layout() const;
    // Gives this item the keyboard focus.
    void focus_self(FocusReason reason) const;
    // The item of this node's first child, if it has one.
    ItemRef first_child() const;
    std::string clipboard_text() const;
    void set_clipboard_text(const std::string& text) const;

private:
    Window& m_window;
    ComponentRef m_tree;
    std::uint32_t m_index;
};

// The pointer's shape over an item.
enum class PointerCursor : std::uint8_t { arrow, text };

struct ClipShape {
    CornerRadii radii;
    float border_width = 0;
};

struct ItemKindOps {
    ItemKind kind;
    const char* name;
    // Draws the item itself, in its own coordinates (origin at its top-left corner), before its children.
    void (*render)(ItemBase& item, const ItemContext&, Renderer&);
    // The shape the item clips its children to, or none.
    std::optional<ClipShape> (*clip)(const ItemBase& item);
    InputFilterResult (*input_event_filter_before_children)(ItemBase& item, const MouseEvent&, const ItemContext&);
    InputEventResult (*input_event)(ItemBase& item, const MouseEvent&, const ItemContext&);
    KeyEventResult (*key_event)(ItemBase& item, const KeyEvent&, const ItemContext&);
    void (*focus_event)(ItemBase& item, const FocusEvent&, const ItemContext&);
    // Whether the item takes the keyboard focus for this reason.
    bool (*accepts_focus)(const ItemBase& item, FocusReason);
    LayoutInfo (*layout_info)(ItemBase& item, Orientation, const ItemContext&);
    // The accessibility a kind has by itself (a text's label, a text input's value); a component may
    // answer differently through its tree operations.
    AccessibleRole (*accessible_role)(const ItemBase& item);
    bool (*accessible_string)(const ItemBase& item, AccessibleStringProperty, std::string* out);
    // Whether the kind takes pointer input of its own (what Window::item_at finds), and the pointer's shape
    // over it.
    bool takes_pointer = false;
    PointerCursor cursor = PointerCursor::arrow;
};

// The item as its kind T, when it is one.
template <typename T>
T* item_cast(ItemRef ref)
{
    return ref.ops == &T::kind_ops ? static_cast<T*>(ref.item) : nullptr;
}

inline ItemBase& item_base(ItemRef ref) { return *ref.item; }

} // namespace toolkit
