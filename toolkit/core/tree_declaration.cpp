/*
 * Flattens a nested declaration into tables indexed by node number, then answers tree queries from
 * them. Builder numbers the nodes and records which widget instance owns each; the result holds no
 * record's addresses, only functions that find an item inside its owner. attach_tables runs those
 * functions once for a given record and keeps the pointers, which the lookups need, so it must
 * come before them. The functions in detail are the entries of the operations table: they recover
 * the component from its reference and route each per-node query to a widget type or to the
 * component's virtual hooks.
 */
#include "toolkit/core/tree_declaration.h"

#include "toolkit/core/backend.h"
#include "toolkit/core/items.h"
#include "toolkit/core/renderer.h"
#include "toolkit/core/widget.h"
#include "toolkit/core/window.h"
#include "toolkit/core/window_adapter.h"

namespace toolkit {

namespace {

struct Builder {
    ItemTreeTables tables;

    void grow(std::size_t size)
    {
        // The four tables share the node index and so grow together. New owners start as
        // no_widget, which place leaves unchanged for nodes outside any widget.
        tables.nodes.resize(size);
        tables.items.resize(size);
        tables.names.resize(size);
        tables.owners.resize(size);
    }

    // `owner` is the widget instance the parent belongs to, if any.
    void place(const TreeDeclaration& decl, std::uint32_t index, std::uint32_t parent, std::uint32_t owner)
    {
        if (!decl.ops || !decl.access)
            fatal_error("tree declaration without an item: " + decl.name);
        UiTreeNode& node = tables.nodes[index];
        node.kind = NodeKind::item;
        node.accessible = decl.accessible ? 1 : 0;
        node.parent = parent;
        // Items are stored in node order, so both indices are equal here; readers still go through
        // this field.
        node.item_array_index = index;
        tables.names[index] = decl.name;
        if (decl.widget) {
            if (owner != no_widget)
                fatal_error("a widget inside a widget: " + decl.name);
            if (!decl.instance)
                fatal_error("widget declaration without its instance: " + decl.name);
            // The root of an instance is its item 0. The index is taken before the push, so it is
            // the position the new entry gets.
            tables.owners[index] = NodeOwner { std::uint32_t(tables.widgets.size()), 0 };
            tables.widgets.push_back(WidgetInstance { decl.widget, decl.instance, { index, 0 }, 1 });
        } else if (owner != no_widget) {
            WidgetInstance& instance = tables.widgets[owner];
            // With first_inner 4, node 5 becomes item 5 - 4 + 1 = 2. This needs first_inner set
            // already, which number_children does before it places the children.
            tables.owners[index] = NodeOwner { owner, index - instance.place.first_inner + 1 };
            ++instance.item_count;
        }
        // The entry repeats the owning widget so that attach_tables knows whether to hand the
        // access function the record or the instance inside it.
        tables.items[index] = ItemArrayEntry { decl.ops, tables.owners[index].widget, decl.access };
    }

    // The children of a node get consecutive numbers first; then the walk descends into each. The walk
    // finishes a subtree before the next sibling's, so a widget's inner items form one block.
    void number_children(const TreeDeclaration& decl, std::uint32_t index)
    {
        // The table size is the next free number, so it must be read before grow. For a root with
        // children 1 and 2, where node 1 has one child, that child becomes 3 and the children of
        // node 2 start at 4.
        auto first = std::uint32_t(tables.nodes.size());
        tables.nodes[index].first_child = first;
        tables.nodes[index].child_count = std::uint32_t(decl.children.size());
        std::uint32_t owner = tables.owners[index].widget;
        // An instance without inner items also gets a value here, but its item_count stays 1, so
        // no node belongs to that block.
        if (decl.widget)
            tables.widgets[owner].place.first_inner = first;
        grow(first + decl.children.size());
        for (std::uint32_t i = 0; i < decl.children.size(); ++i)
            place(decl.children[i], first + i, index, owner);
        // A second loop, because descending while placing would give numbers to grandchildren
        // before the remaining siblings had theirs.
        for (std::uint32_t i = 0; i < decl.children.size(); ++i)
            number_children(decl.children[i], first + i);
    }
};

} // namespace

ItemTreeTables build_item_tree(const TreeDeclaration& root)
{
    Builder builder;
    builder.grow(1);
    // The root is its own parent in the table, and its slot must exist before place writes to it.
    builder.place(root, 0, 0, no_widget);
    builder.number_children(root, 0);
    // The move is explicit because a member of a local object would otherwise be copied on return.
    return std::move(builder.tables);
}

LayoutInfo DeclaredComponent::layout_info(Orientation orientation) const
{
    LayoutInfo info;
    // Only a WindowItem at the root gives a constraint, and only with a positive size; otherwise
    // the default LayoutInfo is returned.
    if (auto* window = item_cast<WindowItem>(item_ref(0))) {
        float size = orientation == Orientation::horizontal ? window->width.get() : window->height.get();
        if (size > 0)
            info.preferred = size;
    }
    return info;
}

AccessibleRole DeclaredComponent::accessible_role(std::uint32_t index) const
{
    if (index >= m_tables->nodes.size() || !m_tables->nodes[index].accessible)
        return AccessibleRole::none;
    ItemRef ref = item_ref(index);
    return ref.ops->accessible_role(*ref.item);
}

bool DeclaredComponent::accessible_string(std::uint32_t index, AccessibleStringProperty kind, std::string* out) const
{
    if (index >= m_tables->nodes.size() || !m_tables->nodes[index].accessible)
        return false;
    ItemRef ref = item_ref(index);
    return ref.ops->accessible_string(*ref.item, kind, out);
}

void DeclaredComponent::attach_tables(const ItemTreeTables& tables, void* self)
{
    // Only the address is kept, so the tables must outlive the component.
    m_tables = &tables;
    m_widget_instances.clear();
    m_widget_instances.reserve(tables.widgets.size());
    // Instances come first because the items of a widget are reached through them below. Both
    // vectors hold addresses inside the record, so they hold only while it stays where it is.
    for (const WidgetInstance& instance : tables.widgets)
        m_widget_instances.push_back(instance.access(self));
    m_items.clear();
    m_items.reserve(tables.items.size());
    for (const ItemArrayEntry& entry : tables.items)
        m_items.push_back(&entry.access(entry.widget == no_widget ? self : m_widget_instances[entry.widget]));
}

ItemRef DeclaredComponent::item_ref(std::uint32_t index) const
{
    return item_from_array(m_tables->nodes, m_tables->items, m_items, index);
}

std::optional<std::uint32_t> DeclaredComponent::find(std::string_view name) const
{
    // A linear search in node order; if a name occurs twice, the lowest node wins.
    for (std::uint32_t i = 0; i < m_tables->names.size(); ++i)
        if (m_tables->names[i] == name)
            return i;
    return std::nullopt;
}

std::optional<std::uint32_t> DeclaredComponent::node_of(const ItemBase& item) const
{
    // Compares addresses, not contents, so a copy of an item is not found. Inner items of widgets
    // are found too, since m_items covers every node.
    for (std::uint32_t i = 0; i < m_tables->nodes.size(); ++i)
        if (m_items[m_tables->nodes[i].item_array_index] == &item)
            return i;
    return std::nullopt;
}

PlatformResult<std::shared_ptr<WindowAdapter>> DeclaredComponent::window_adapter_try_get()
{
    if (m_adapter)
        return m_adapter;
    if (m_creating_adapter)
        fatal_error("window adapter created re-entrantly");
    auto backend = require_backend();
    if (!backend)
        return std::unexpected(backend.error());
    // Set only around the backend call, so a nested request from there stops at the check above
    // instead of making a second adapter. It is cleared before the error check, so a failed
    // creation can be tried again later.
    m_creating_adapter = true;
    auto adapter = (*backend)->create_window_adapter();
    m_creating_adapter = false;
    if (!adapter)
        return std::unexpected(adapter.error());
    // The window is given the component through a strong reference, so one must still be
    // obtainable from m_self.
    std::optional<ComponentRc> strong = m_self.upgrade();
    if (!strong)
        fatal_error("window adapter requested for a component that is gone");
    (*adapter)->window().set_component(*strong);
    // The cell is filled only after set_component, so this catches a nested request during that
    // call that has already stored an adapter.
    if (m_adapter)
        fatal_error("window adapter cell filled twice");
    m_adapter = *adapter;
    return m_adapter;
}

namespace detail {

DeclaredComponent& declared(ComponentRef ref) { return *ref.record; }

namespace {

// A node of a widget instance: the instance inside the record and the item as the widget's hooks see it.
struct WidgetNode {
    const WidgetOps* ops;
    void* instance;
    WidgetItem item;
};

// Gives nullopt for an index out of range and for a node the component owns itself; callers then
// fall back to the component.
std::optional<WidgetNode> widget_node(ComponentRef ref, std::uint32_t index)
{
    const ItemTreeTables& tables = declared(ref).tree_tables();
    if (index >= tables.owners.size() || tables.owners[index].widget == no_widget)
        return std::nullopt;
    const NodeOwner& owner = tables.owners[index];
    const WidgetInstance& instance = tables.widgets[owner.widget];
    return WidgetNode { instance.ops, declared(ref).widget_instance(owner.widget),
                        WidgetItem { owner.item, declared(ref).item_ref(index), tables.nodes[index].accessible != 0 } };
}

} // namespace

// Must run while the component is still intact, as the drop entry of declared_tree_ops does just
// before the destructor. It asks only for an existing adapter, so dropping a component never
// creates one.
void release_declared(DeclaredComponent& component, ComponentRef ref)
{
    if (auto adapter = component.window_adapter_if_exists())
        adapter->window().release_component_resources(ref);
}

VisitResult declared_visit(ComponentRef ref, std::int32_t index, TraversalOrder order, ItemVisitor& visitor)
{
    return visit_node_children(ref, declared(ref).tree_tables().nodes, index, order, visitor);
}

ItemRef declared_item_ref(ComponentRef ref, std::uint32_t index) { return declared(ref).item_ref(index); }

// Builder makes only nodes of kind item, so a declared tree has no dynamic subtrees and any such
// index is a caller's error.
IndexRange declared_subtree_range(ComponentRef, std::uint32_t dynamic_index)
{
    fatal_error("invalid dyn_index " + std::to_string(dynamic_index));
}

void declared_subtree(ComponentRef, std::uint32_t dynamic_index, std::size_t, ComponentWeak*)
{
    fatal_error("invalid dyn_index " + std::to_string(dynamic_index));
}

std::span<const UiTreeNode> declared_item_tree(ComponentRef ref) { return declared(ref).tree_tables().nodes; }

// The outputs are left as the caller passed them.
void declared_parent_node(ComponentRef, ComponentWeak*, std::uint32_t*) {}

bool declared_embed(ComponentRef, const ComponentWeak&, std::uint32_t) { return false; }

std::size_t declared_subtree_index(ComponentRef) { return no_subtree_index; }

LayoutInfo declared_layout_info(ComponentRef ref, Orientation o) { return declared(ref).layout_info(o); }

// The per-node operations below hand a widget instance's nodes to its type, the others to the component.

LogicalRect declared_item_geometry(ComponentRef ref, std::uint32_t index)
{
    if (auto node = widget_node(ref, index))
        return node->ops->item_geometry(node->instance, node->item);
    return item_base(declared(ref).item_ref(index)).geometry();
}

AccessibleRole declared_accessible_role(ComponentRef ref, std::uint32_t index)
{
    if (auto node = widget_node(ref, index))
        return node->ops->accessible_role(node->instance, node->item);
    return declared(ref).accessible_role(index);
}

bool declared_accessible_string(ComponentRef ref, std::uint32_t index, AccessibleStringProperty kind, std::string* out)
{
    if (auto node = widget_node(ref, index)) {
        // In both branches the output is written only on success; on false the caller's string
        // keeps its value.
        std::optional<std::string> text = node->ops->accessible_text(node->instance, node->item, kind);
        if (!text)
            return false;
        *out = std::move(*text);
        return true;
    }
    std::string text;
    if (!declared(ref).accessible_string(index, kind, &text))
        return false;
    *out = std::move(text);
    return true;
}

void declared_accessibility_action(ComponentRef ref, std::uint32_t index, AccessibilityAction action)
{
    if (auto node = widget_node(ref, index))
        return node->ops->accessibility_action(node->instance, node->item, action);
    declared(ref).accessibility_action(index, action);
}

SupportedAccessibilityActions declared_supported_actions(ComponentRef ref, std::uint32_t index)
{
    if (auto node = widget_node(ref, index))
        return node->ops->supported_actions(node->instance, node->item);
    return declared(ref).supported_actions(index);
}

bool declared_element_infos(ComponentRef, std::uint32_t, ElementInfo*)
{
    // A declared tree carries no element information; its names are reached through
    // DeclaredComponent::find.
    return false;
}

void declared_window_adapter(ComponentRef ref, bool create, std::shared_ptr<WindowAdapter>* out)
{
    // Cleared first, so without create the caller gets null when no adapter exists yet. With
    // create, a failure is fatal and does not reach the caller as null.
    out->reset();
    if (!create) {
        *out = declared(ref).window_adapter_if_exists();
        return;
    }
    auto adapter = declared(ref).window_adapter_try_get();
    if (!adapter)
        fatal_error("failed to create a window adapter: " + adapter.error().message);
    *out = *adapter;
}

} // namespace detail

} // namespace toolkit
