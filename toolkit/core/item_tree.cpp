#include "toolkit/core/item_tree.h"

#include <cstdio>
#include <cstdlib>

namespace toolkit {

void fatal_error(const std::string& message)
{
    std::fprintf(stderr, "toolkit: fatal error: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

VisitResult visit_node_children(ComponentRef tree, std::span<const UiTreeNode> nodes, std::int32_t index,
                                TraversalOrder order, ItemVisitor& visitor)
{
    auto visit_one = [&](std::uint32_t node) {
        const UiTreeNode& n = nodes[node];
        if (n.kind == NodeKind::dynamic)
            return visitor.visit_dynamic(tree, n.item_array_index);
        return visitor.visit_item(tree, node, tree.ops->item_ref(tree, node));
    };
    if (index < 0) {
        if (nodes.empty())
            return {};
        return visit_one(0) == VisitControl::stop ? VisitResult { true, 0 } : VisitResult {};
    }
    if (std::size_t(index) >= nodes.size())
        fatal_error("visit_children: node index out of range");
    const UiTreeNode& parent = nodes[std::size_t(index)];
    for (std::uint32_t i = 0; i < parent.child_count; ++i) {
        std::uint32_t child =
            order == TraversalOrder::forward ? parent.first_child + i : parent.first_child + parent.child_count - 1 - i;
        if (visit_one(child) == VisitControl::stop)
            return { true, child };
    }
    return {};
}

ItemRef item_from_array(std::span<const UiTreeNode> nodes, std::span<const ItemArrayEntry> entries,
                        std::span<ItemBase* const> items, std::uint32_t index)
{
    if (index >= nodes.size())
        fatal_error("item index out of range");
    const UiTreeNode& node = nodes[index];
    if (node.kind != NodeKind::item)
        fatal_error("get_item_ref called on dynamic tree");
    if (node.item_array_index >= entries.size() || node.item_array_index >= items.size())
        fatal_error("item array index out of range");
    return { entries[node.item_array_index].ops, items[node.item_array_index] };
}

} // namespace toolkit
