#pragma once
// Widgets: reusable component types declared once and placed inside a component's declaration.
//
// A widget type is a plain struct: its built-in items, its public properties and callbacks, an item
// declaration in tree order, and optional hooks. For example:
//
//     struct Chip {
//         BorderRectangle background;        // item 0, the instance's root
//         TouchArea pointer_area;            // item 1
//         Text label_text;                   // item 2
//         Property<float> x, y, width, height;
//         Property<std::string> label;
//         Callback<void()> clicked;
//
//         static TreeDeclaration declaration()
//         {
//             return item<&Chip::background>({ item<&Chip::pointer_area>(), item<&Chip::label_text>().exposed() });
//         }
//         // Looks, inner bindings and handlers; Context is whatever the owning component hands every widget
//         // (the same type for all of them), place says where the instance's items are in the tree.
//         void init(const Context& context, WidgetPlace place)
//         {
//             set_geometry(background, x, y, width, height);
//             set_geometry(pointer_area, 0, 0, width, height);
//             set_geometry(label_text, 0, 0, width, height);
//             alias(label_text.text, label);
//             pointer_area.clicked.set_handler([this] { clicked.call(); });
//         }
//     };
//
// It is placed by naming the instance member in the component's declaration, among its parent's children:
//
//     struct Window : DeclaredComponent {
//         WindowItem window;
//         Chip ok_chip;
//         static TreeDeclaration declaration() { return item<&Window::window>({ widget<&Window::ok_chip>() }); }
//     };
//
// and initialised from the component's own initialisation, before the component sets the instances'
// properties: init_widgets(*this, context) runs every instance's init(context, place) in node order; after
// the window exists, user_init_widgets(*this) runs each user_init(). A widget's default instance is its
// default construction, as a member of the record.
//
// Repeated instances come from a table whose rows name their instance, with the repetition done by loops:
//
//     struct ChipRow { NamedMember<Window, Chip> chip; const char* label; float x; };
//     constexpr ChipRow chip_rows[] = {
//         { .chip = named<&Window::ok_chip>, .label = "OK", .x = 10 },
//         { .chip = named<&Window::cancel_chip>, .label = "Cancel", .x = 90 },
//     };
//     children of the parent: widgets(chip_rows, &ChipRow::chip)
//     after init_widgets:     for (const ChipRow& row : chip_rows) {
//                                 Chip& chip = row.chip.of(*this);
//                                 set_geometry(chip, row.x, 8, 72, 24);
//                                 chip.label.set(row.label);
//                             }
//
// Numbering: the instance's root item is a node among its parent's children; its inner items follow the
// tree's numbering rule, which gives them one consecutive block (WidgetPlace). Its items are named
// "instance" and "instance.item" ("ok_chip", "ok_chip.pointer_area") and are reached through the instance:
// the instance member of the record, then the item member of the widget.
//
// Per-node operations: the component's item geometry, accessible role, accessible strings, accessibility
// action and supported actions hand every node of an instance to its widget type with the node's item
// number within the instance (0 the root, 1 the first inner item, ...). A widget answers through optional
// members taking a WidgetItem:
//     LogicalRect item_geometry(const WidgetItem&) const;
//     AccessibleRole accessible_role(const WidgetItem&) const;
//     std::optional<std::string> accessible_text(const WidgetItem&, AccessibleStringProperty) const;
//     void accessibility_action(const WidgetItem&, AccessibilityAction);
//     SupportedAccessibilityActions supported_actions(const WidgetItem&) const;
// Without one, the defaults below answer: an item's own x, y, width and height; for items declared
// exposed, their kind's own role and strings; no actions. UI thread only.

#include <iterator>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "toolkit/core/tree_declaration.h"

namespace toolkit {

// One item of a widget instance as the widget's hooks see it.
struct WidgetItem {
    std::uint32_t number = 0; // within the instance: 0 its root item, 1 its first inner item, ...
    ItemRef item;
    bool exposed = false; // declared exposed to accessibility
};

// The defaults of the per-node operations, for hooks that answer only some items themselves.
namespace widget_default {
inline LogicalRect item_geometry(const WidgetItem& item) { return item_base(item.item).geometry(); }
inline AccessibleRole accessible_role(const WidgetItem& item)
{
    return item.exposed ? item.item.ops->accessible_role(*item.item.item) : AccessibleRole::none;
}
inline std::optional<std::string> accessible_text(const WidgetItem& item, AccessibleStringProperty kind)
{
    std::string text;
    if (item.exposed && item.item.ops->accessible_string(*item.item.item, kind, &text))
        return text;
    return std::nullopt;
}
} // namespace widget_default

// The operations of one widget type on a type-erased instance: a void* made from a W*, turned back into one.
struct WidgetOps {
    LogicalRect (*item_geometry)(const void* instance, const WidgetItem&);
    AccessibleRole (*accessible_role)(const void* instance, const WidgetItem&);
    std::optional<std::string> (*accessible_text)(const void* instance, const WidgetItem&, AccessibleStringProperty);
    void (*accessibility_action)(void* instance, const WidgetItem&, AccessibilityAction);
    SupportedAccessibilityActions (*supported_actions)(const void* instance, const WidgetItem&);
    // Null when the type has none. init takes a context of type *init_context.
    void (*init)(void* instance, const void* context, WidgetPlace);
    const std::type_info* init_context;
    void (*user_init)(void* instance);
};

namespace detail {
template <typename>
struct WidgetInitTraits;
template <typename W, typename Context>
struct WidgetInitTraits<void (W::*)(const Context&, WidgetPlace)> {
    using ContextType = Context;
};
} // namespace detail

// The operations table of widget type W, built once from the hooks W has.
template <typename W>
const WidgetOps& widget_ops()
{
    static const WidgetOps ops = [] {
        WidgetOps o {
            [](const void*, const WidgetItem& item) { return widget_default::item_geometry(item); },
            [](const void*, const WidgetItem& item) { return widget_default::accessible_role(item); },
            [](const void*, const WidgetItem& item, AccessibleStringProperty kind) {
                return widget_default::accessible_text(item, kind);
            },
            [](void*, const WidgetItem&, AccessibilityAction) {},
            [](const void*, const WidgetItem&) { return SupportedAccessibilityActions {}; },
            nullptr,
            nullptr,
            nullptr,
        };
        if constexpr (requires(const W& w, const WidgetItem& i) { w.item_geometry(i); })
            o.item_geometry = [](const void* w, const WidgetItem& i) {
                return LogicalRect(static_cast<const W*>(w)->item_geometry(i));
            };
        if constexpr (requires(const W& w, const WidgetItem& i) { w.accessible_role(i); })
            o.accessible_role = [](const void* w, const WidgetItem& i) {
                return AccessibleRole(static_cast<const W*>(w)->accessible_role(i));
            };
        if constexpr (requires(const W& w, const WidgetItem& i, AccessibleStringProperty k) {
                          w.accessible_text(i, k);
                      })
            o.accessible_text = [](const void* w, const WidgetItem& i, AccessibleStringProperty k) {
                return std::optional<std::string>(static_cast<const W*>(w)->accessible_text(i, k));
            };
        if constexpr (requires(W & w, const WidgetItem& i, AccessibilityAction a) { w.accessibility_action(i, a); })
            o.accessibility_action = [](void* w, const WidgetItem& i, AccessibilityAction a) {
                static_cast<W*>(w)->accessibility_action(i, a);
            };
        if constexpr (requires(const W& w, const WidgetItem& i) { w.supported_actions(i); })
            o.supported_actions = [](const void* w, const WidgetItem& i) {
                return SupportedAccessibilityActions(static_cast<const W*>(w)->supported_actions(i));
            };
        if constexpr (requires { &W::init; }) {
            using Context = typename detail::WidgetInitTraits<decltype(&W::init)>::ContextType;
            o.init = [](void* w, const void* context, WidgetPlace place) {
                static_cast<W*>(w)->init(*static_cast<const Context*>(context), place);
            };
            o.init_context = &typeid(Context);
        }
        if constexpr (requires(W & w) { w.user_init(); })
            o.user_init = [](void* w) { static_cast<W*>(w)->user_init(); };
        return o;
    }();
    return ops;
}

namespace detail {
// W's declaration, its items reached through `instance` inside a component record and renamed after it.
TreeDeclaration place_widget(TreeDeclaration declaration, std::string name, std::function<void*(void*)> instance,
                             const WidgetOps& ops);
} // namespace detail

// A widget instance placed in C's tree, reached through a member of C.
template <typename C, typename W>
TreeDeclaration widget(std::string name, W C::*member)
{
    return detail::place_widget(
        W::declaration(), std::move(name),
        [member](void* record) -> void* { return &(static_cast<C*>(record)->*member); }, widget_ops<W>());
}

template <typename C, typename W>
TreeDeclaration widget(const NamedMember<C, W>& member)
{
    return widget<C, W>(std::string(member.name), member.member);
}

// A widget instance named after its member: widget<&C::ok_chip>().
template <auto Member>
TreeDeclaration widget()
{
    return widget(named<Member>);
}

// One widget instance per row of a table, in row order, each named after the member its row names.
template <typename Rows, typename Row, typename C, typename W>
std::vector<TreeDeclaration> widgets(const Rows& rows, NamedMember<C, W> Row::*column)
{
    std::vector<TreeDeclaration> out;
    out.reserve(std::size(rows));
    for (const Row& row : rows)
        out.push_back(widget(row.*column));
    return out;
}

namespace detail {
void init_widgets(DeclaredComponent& component, const void* context, const std::type_info& context_type);
}

// Runs every widget instance's init(context, place), in node order. A widget whose init takes another
// context type is a programming error.
template <typename Context>
void init_widgets(DeclaredComponent& component, const Context& context)
{
    detail::init_widgets(component, &context, typeid(Context));
}

// Runs every widget instance's user_init(), in node order.
void user_init_widgets(DeclaredComponent& component);

// Where a widget instance of the component sits in its tree; none for an object that is no instance.
std::optional<WidgetPlace> place_of(const DeclaredComponent& component, const void* instance);

namespace detail {
// The number within an instance (0 its root item, 1 its first inner item, ...) of `item`, one of the
// instance's own items, by the tables of its type's declaration; `instance` is a void* of that type.
std::uint32_t item_number(const ItemTreeTables& widget_tables, void* instance, const ItemBase& item);
} // namespace detail

// The node of `item`, one of the items of the instance of W at `place`, where W's declaration puts it: a
// widget's init finds its items' nodes this way instead of numbering them by hand. W's own tables are
// built on the first call for W. An item W does not declare is a programming error.
template <typename W>
std::uint32_t node_of(WidgetPlace place, W& instance, const ItemBase& item)
{
    static const ItemTreeTables widget_tables = build_item_tree(W::declaration());
    return place.node(detail::item_number(widget_tables, static_cast<void*>(&instance), item));
}

} // namespace toolkit
