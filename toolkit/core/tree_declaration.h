#pragma once
// Item tree tables derived from one nested declaration, and the ready-made operations of a declared
// component.
//
// A component type C (deriving from DeclaredComponent) declares its tree once, naming each item by its
// member (the member's name is the item's name):
//     static TreeDeclaration declaration() {
//         return item<&C::window>({ item<&C::button>({ item<&C::touch>() }), widget<&C::ok>() });
//     }
// build_item_tree numbers the nodes by one rule (root 0; on reaching a node all of its children get the
// next consecutive numbers, then the walk descends into each), so nobody numbers nodes by hand. The tables
// are built once per process per type and shared by every instance; each record reaches its own items
// through them once, when it is made, by the typed member accesses the declaration names. Widget
// instances (widget.h) join the tree by the same rule. UI thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "toolkit/core/component.h"
#include "toolkit/core/error.h"
#include "toolkit/core/item.h"
#include "toolkit/core/member_name.h"

namespace toolkit {

class WindowAdapter;
struct WidgetOps;

// An owner (a component record, or a widget instance for a widget's own declaration) is handed to the
// accesses below as a void* made from a pointer to the owner's own type, which they turn back into it.
struct TreeDeclaration {
    std::string name {};
    const ItemKindOps* ops = nullptr;
    std::function<ItemBase&(void*)> access {}; // the item inside its owner
    bool accessible = false;
    std::vector<TreeDeclaration> children {};
    // On the root item of a widget instance: the widget's type and the instance inside the component
    // record (the instance then owns the root and its inner items).
    const WidgetOps* widget = nullptr;
    std::function<void*(void*)> instance {};

    // Marks the item as exposed to accessibility (its kind's role and strings answer).
    TreeDeclaration&& exposed() &&
    {
        accessible = true;
        return std::move(*this);
    }
};

template <typename C, typename T>
TreeDeclaration item(std::string name, T C::*member, std::vector<TreeDeclaration> children = {})
{
    return TreeDeclaration {
        .name = std::move(name),
        .ops = &T::kind_ops,
        .access = [member](void* owner) -> ItemBase& { return static_cast<C*>(owner)->*member; },
        .children = std::move(children),
    };
}

// An item named after its member: item<&C::title>().
template <auto Member>
TreeDeclaration item(std::vector<TreeDeclaration> children = {})
{
    return item(named<Member>, std::move(children));
}

template <typename C, typename T>
TreeDeclaration item(const NamedMember<C, T>& member, std::vector<TreeDeclaration> children = {})
{
    return item<C, T>(std::string(member.name), member.member, std::move(children));
}

// An item reached through its owner type Owner, also one that Owner inherits from a base:
// item<PushButton, &PushButton::label_text>() where label_text is a member of PushButton's base. The
// member pointer names the base, but the owner handed to the access is made from an Owner*, and so is
// turned back into one.
template <typename Owner, auto Member>
requires std::is_base_of_v<typename MemberPointerTraits<decltype(Member)>::Record, Owner>
    TreeDeclaration item(std::vector<TreeDeclaration> children = {})
{
    using T = typename MemberPointerTraits<decltype(Member)>::Type;
    return item<Owner, T>(std::string(member_name<Member>()), static_cast<T Owner::*>(Member), std::move(children));
}

// Where a widget instance sits in its component's tree: the node of its root item (item 0) and of its
// first inner item (item 1); item k >= 1 is node first_inner + k - 1, since the numbering rule gives an
// instance's inner items one consecutive block.
struct WidgetPlace {
    std::uint32_t root = 0;
    std::uint32_t first_inner = 0;
    std::uint32_t node(std::uint32_t item) const { return item == 0 ? root : first_inner + item - 1; }
    bool operator==(const WidgetPlace&) const = default;
};

struct WidgetInstance {
    const WidgetOps* ops = nullptr;
    std::function<void*(void*)> access; // the instance inside the component record, as a void* of its type
    WidgetPlace place;
    std::uint32_t item_count = 0; // the root and its inner items
};

// Which widget instance a node belongs to (an index into ItemTreeTables::widgets, or no_widget) and its
// item number within the instance.
struct NodeOwner {
    std::uint32_t widget = no_widget;
    std::uint32_t item = 0;
};

struct ItemTreeTables {
    std::vector<UiTreeNode> nodes;
    std::vector<ItemArrayEntry> items;
    std::vector<std::string> names;
    std::vector<WidgetInstance> widgets; // in node order of their roots
    std::vector<NodeOwner> owners;       // one per node
};

// Numbers the declaration's nodes and fills the node table, the item array and the names.
ItemTreeTables build_item_tree(const TreeDeclaration& root);

// The base of components declared with a TreeDeclaration. The virtual hooks answer the tree operations
// that depend on the component, for its own items (a widget instance's items go to the widget's type);
// the defaults give kinds' own accessibility for exposed nodes, no actions, and layout constraints from
// the root window item's size when it has one.
class DeclaredComponent {
public:
    virtual ~DeclaredComponent() = default;

    virtual LayoutInfo layout_info(Orientation orientation) const;
    virtual AccessibleRole accessible_role(std::uint32_t index) const;
    virtual bool accessible_string(std::uint32_t index, AccessibleStringProperty kind, std::string* out) const;
    virtual void accessibility_action(std::uint32_t, AccessibilityAction) {}
    virtual SupportedAccessibilityActions supported_actions(std::uint32_t) const { return {}; }

    const ItemTreeTables& tree_tables() const { return *m_tables; }
    ItemRef item_ref(std::uint32_t index) const;
    // A widget instance of this record (an index into the tables' widgets), as a void* of its own type.
    void* widget_instance(std::uint32_t widget) const { return m_widget_instances[widget]; }
    // The node index of a declared name.
    std::optional<std::uint32_t> find(std::string_view name) const;
    // The node index of one of this record's items.
    std::optional<std::uint32_t> node_of(const ItemBase& item) const;

    // The window adapter: created through the backend on first use and attached to this component.
    PlatformResult<std::shared_ptr<WindowAdapter>> window_adapter_try_get();
    std::shared_ptr<WindowAdapter> window_adapter_if_exists() const { return m_adapter; }
    const ComponentWeak& self() const { return m_self; }

private:
    template <typename C>
    friend const UiTreeOps& declared_tree_ops();
    template <typename C, typename... Args>
    friend ComponentRc make_declared_component(Args&&... args);
    // Takes the shared tables and reaches this record's items and widget instances through them; `self`
    // is this record as a void* of its own type.
    void attach_tables(const ItemTreeTables& tables, void* self);

    const ItemTreeTables* m_tables = nullptr;
    std::vector<ItemBase*> m_items;        // entry k's item
    std::vector<void*> m_widget_instances; // the tables' widget k
    std::shared_ptr<WindowAdapter> m_adapter;
    ComponentWeak m_self;
    bool m_creating_adapter = false;
};

namespace detail {
DeclaredComponent& declared(ComponentRef ref);
void release_declared(DeclaredComponent& component, ComponentRef ref);
VisitResult declared_visit(ComponentRef, std::int32_t, TraversalOrder, ItemVisitor&);
ItemRef declared_item_ref(ComponentRef, std::uint32_t);
IndexRange declared_subtree_range(ComponentRef, std::uint32_t);
void declared_subtree(ComponentRef, std::uint32_t, std::size_t, ComponentWeak*);
std::span<const UiTreeNode> declared_item_tree(ComponentRef);
void declared_parent_node(ComponentRef, ComponentWeak*, std::uint32_t*);
bool declared_embed(ComponentRef, const ComponentWeak&, std::uint32_t);
std::size_t declared_subtree_index(ComponentRef);
LayoutInfo declared_layout_info(ComponentRef, Orientation);
LogicalRect declared_item_geometry(ComponentRef, std::uint32_t);
AccessibleRole declared_accessible_role(ComponentRef, std::uint32_t);
bool declared_accessible_string(ComponentRef, std::uint32_t, AccessibleStringProperty, std::string*);
void declared_accessibility_action(ComponentRef, std::uint32_t, AccessibilityAction);
SupportedAccessibilityActions declared_supported_actions(ComponentRef, std::uint32_t);
bool declared_element_infos(ComponentRef, std::uint32_t, ElementInfo*);
void declared_window_adapter(ComponentRef, bool, std::shared_ptr<WindowAdapter>*);
} // namespace detail

// The operations table of a declared component type C; the record is a C.
template <typename C>
const UiTreeOps& declared_tree_ops()
{
    static const UiTreeOps ops {
        detail::declared_visit,
        detail::declared_item_ref,
        detail::declared_subtree_range,
        detail::declared_subtree,
        detail::declared_item_tree,
        detail::declared_parent_node,
        detail::declared_embed,
        detail::declared_subtree_index,
        detail::declared_layout_info,
        detail::declared_item_geometry,
        detail::declared_accessible_role,
        detail::declared_accessible_string,
        detail::declared_accessibility_action,
        detail::declared_supported_actions,
        detail::declared_element_infos,
        detail::declared_window_adapter,
        [](ComponentRef ref) -> MemoryLayout {
            C* record = static_cast<C*>(ref.record);
            detail::release_declared(*record, ref);
            record->~C();
            return { sizeof(C), alignof(C) };
        },
        free_component_memory,
    };
    return ops;
}

// Makes a C and its tables (built on the first call for C).
template <typename C, typename... Args>
ComponentRc make_declared_component(Args&&... args)
{
    static_assert(std::is_base_of_v<DeclaredComponent, C>);
    ComponentRc rc = make_component<C>(&declared_tree_ops<C>(), std::forward<Args>(args)...);
    C* record = static_cast<C*>(rc.record());
    static const ItemTreeTables tables = build_item_tree(C::declaration());
    record->attach_tables(tables, static_cast<void*>(record));
    record->m_self = ComponentWeak(rc);
    return rc;
}

} // namespace toolkit
