#include "toolkit/core/tree_declaration.h"

#include "toolkit/core/backend.h"
#include "toolkit/core/items.h"
#include "toolkit/core/renderer.h"
#include "toolkit/core/window.h"
#include "toolkit/core/window_adapter.h"

namespace toolkit {

namespace {

struct Builder {
    ItemTreeTables tables;
    void* record;
    std::vector<const TreeDeclaration*> declarations;

    void place(const TreeDeclaration& decl, std::uint32_t index, std::uint32_t parent)
    {
        if (!decl.ops || !decl.access)
            fatal_error("tree declaration without an item: " + decl.name);
        UiTreeNode& node = tables.nodes[index];
        node.kind = NodeKind::item;
        node.accessible = decl.accessible ? 1 : 0;
        node.parent = parent;
        node.item_array_index = index;
        tables.items[index] =
            ItemArrayEntry { decl.ops,
                             std::size_t(reinterpret_cast<char*>(&decl.access(record)) - static_cast<char*>(record)) };
        tables.names[index] = decl.name;
    }

    // The children of a node get consecutive numbers first; then the walk descends into each.
    void number_children(const TreeDeclaration& decl, std::uint32_t index)
    {
        auto first = std::uint32_t(tables.nodes.size());
        tables.nodes[index].first_child = first;
        tables.nodes[index].child_count = std::uint32_t(decl.children.size());
        tables.nodes.resize(first + decl.children.size());
        tables.items.resize(tables.nodes.size());
        tables.names.resize(tables.nodes.size());
        for (std::uint32_t i = 0; i < decl.children.size(); ++i)
            place(decl.children[i], first + i, index);
        for (std::uint32_t i = 0; i < decl.children.size(); ++i)
            number_children(decl.children[i], first + i);
    }
};

} // namespace

ItemTreeTables build_item_tree(const TreeDeclaration& root, void* record)
{
    Builder builder { {}, record, {} };
    builder.tables.nodes.resize(1);
    builder.tables.items.resize(1);
    builder.tables.names.resize(1);
    builder.place(root, 0, 0);
    builder.number_children(root, 0);
    return std::move(builder.tables);
}

LayoutInfo DeclaredComponent::layout_info(Orientation orientation) const
{
    LayoutInfo info;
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
    return ref.ops->accessible_role(ref.item);
}

bool DeclaredComponent::accessible_string(std::uint32_t index, AccessibleStringProperty kind, std::string* out) const
{
    if (index >= m_tables->nodes.size() || !m_tables->nodes[index].accessible)
        return false;
    ItemRef ref = item_ref(index);
    return ref.ops->accessible_string(ref.item, kind, out);
}

ItemRef DeclaredComponent::item_ref(std::uint32_t index) const
{
    // The record starts with this base (checked when the component is made).
    return item_from_array(m_tables->nodes, m_tables->items, const_cast<DeclaredComponent*>(this), index);
}

std::optional<std::uint32_t> DeclaredComponent::find(std::string_view name) const
{
    for (std::uint32_t i = 0; i < m_tables->names.size(); ++i)
        if (m_tables->names[i] == name)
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
    m_creating_adapter = true;
    auto adapter = (*backend)->create_window_adapter();
    m_creating_adapter = false;
    if (!adapter)
        return std::unexpected(adapter.error());
    std::optional<ComponentRc> strong = m_self.upgrade();
    if (!strong)
        fatal_error("window adapter requested for a component that is gone");
    (*adapter)->window().set_component(*strong);
    if (m_adapter)
        fatal_error("window adapter cell filled twice");
    m_adapter = *adapter;
    return m_adapter;
}

namespace detail {

DeclaredComponent& declared(ComponentRef ref) { return *static_cast<DeclaredComponent*>(ref.record); }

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

IndexRange declared_subtree_range(ComponentRef, std::uint32_t dynamic_index)
{
    fatal_error("invalid dyn_index " + std::to_string(dynamic_index));
}

void declared_subtree(ComponentRef, std::uint32_t dynamic_index, std::size_t, ComponentWeak*)
{
    fatal_error("invalid dyn_index " + std::to_string(dynamic_index));
}

std::span<const UiTreeNode> declared_item_tree(ComponentRef ref) { return declared(ref).tree_tables().nodes; }

void declared_parent_node(ComponentRef, ComponentWeak*, std::uint32_t*) {}

bool declared_embed(ComponentRef, const ComponentWeak&, std::uint32_t) { return false; }

std::size_t declared_subtree_index(ComponentRef) { return no_subtree_index; }

LayoutInfo declared_layout_info(ComponentRef ref, Orientation o) { return declared(ref).layout_info(o); }

LogicalRect declared_item_geometry(ComponentRef ref, std::uint32_t index)
{
    return item_base(declared(ref).item_ref(index)).geometry();
}

AccessibleRole declared_accessible_role(ComponentRef ref, std::uint32_t index)
{
    return declared(ref).accessible_role(index);
}

bool declared_accessible_string(ComponentRef ref, std::uint32_t index, AccessibleStringProperty kind, std::string* out)
{
    std::string text;
    if (!declared(ref).accessible_string(index, kind, &text))
        return false;
    *out = std::move(text);
    return true;
}

void declared_accessibility_action(ComponentRef ref, std::uint32_t index, AccessibilityAction action)
{
    declared(ref).accessibility_action(index, action);
}

SupportedAccessibilityActions declared_supported_actions(ComponentRef ref, std::uint32_t index)
{
    return declared(ref).supported_actions(index);
}

bool declared_element_infos(ComponentRef ref, std::uint32_t index, ElementInfo* out)
{
    const auto& tables = declared(ref).tree_tables();
    if (index >= tables.names.size())
        return false;
    *out = ElementInfo { tables.names[index], tables.items[index].ops->name };
    return true;
}

void declared_window_adapter(ComponentRef ref, bool create, std::shared_ptr<WindowAdapter>* out)
{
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
