#include "toolkit/core/accessible_tree.h"

#include <span>

#include "toolkit/core/item.h"
#include "toolkit/core/window.h"

namespace toolkit {

namespace {

std::span<const UiTreeNode> nodes_of(ComponentRef tree) { return tree.ops->item_tree(tree); }

// A clipping item of zero size: nothing of it or under it is drawn. A dynamic node clips nothing itself.
bool clips_to_nothing(ComponentRef tree, std::uint32_t index)
{
    if (nodes_of(tree)[index].kind != NodeKind::item)
        return false;
    ItemRef ref = tree.ops->item_ref(tree, index);
    return ref.ops->clip(*ref.item) && tree.ops->item_geometry(tree, index).is_empty();
}

// The first of `count` consecutive siblings from `first`, taken in `order`, that is not hidden.
std::optional<std::uint32_t> first_shown(ComponentRef tree, std::uint32_t first, std::uint32_t count,
                                         TraversalOrder order)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t node = order == TraversalOrder::forward ? first + i : first + count - 1 - i;
        if (!clips_to_nothing(tree, node))
            return node;
    }
    return std::nullopt;
}

} // namespace

bool is_node_hidden(ComponentRef tree, std::uint32_t index)
{
    auto nodes = nodes_of(tree);
    if (index >= nodes.size())
        return true;
    for (std::uint32_t at = index;; at = nodes[at].parent) {
        if (clips_to_nothing(tree, at))
            return true;
        if (at == 0)
            return false;
    }
}

std::vector<std::uint32_t> accessible_children(ComponentRef tree, std::uint32_t index)
{
    std::vector<std::uint32_t> children;
    if (is_node_hidden(tree, index))
        return children;
    const UiTreeNode& node = nodes_of(tree)[index];
    for (std::uint32_t child = node.first_child; child < node.first_child + node.child_count; ++child)
        if (!clips_to_nothing(tree, child))
            children.push_back(child);
    return children;
}

std::optional<std::uint32_t> accessible_neighbour(ComponentRef tree, std::uint32_t index, AccessibleDirection direction)
{
    if (is_node_hidden(tree, index))
        return std::nullopt;
    auto nodes = nodes_of(tree);
    const UiTreeNode& here = nodes[index];
    const UiTreeNode& parent = nodes[here.parent];
    const std::uint32_t siblings_end = parent.first_child + parent.child_count;
    switch (direction) {
    case AccessibleDirection::parent:
        if (index == 0)
            return std::nullopt;
        return here.parent; // shown, since its child is
    case AccessibleDirection::first_child:
        return first_shown(tree, here.first_child, here.child_count, TraversalOrder::forward);
    case AccessibleDirection::last_child:
        return first_shown(tree, here.first_child, here.child_count, TraversalOrder::backward);
    case AccessibleDirection::next_sibling:
        if (index == 0)
            return std::nullopt;
        return first_shown(tree, index + 1, siblings_end - index - 1, TraversalOrder::forward);
    case AccessibleDirection::previous_sibling:
        if (index == 0)
            return std::nullopt;
        return first_shown(tree, parent.first_child, index - parent.first_child, TraversalOrder::backward);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> accessible_item_at(const Window& window, LogicalPoint position)
{
    // The window's own hit testing passes through hidden subtrees already.
    return window.item_at(position, [](ComponentRef tree, std::uint32_t index) {
        return index != 0 && tree.ops->accessible_role(tree, index) != AccessibleRole::none;
    });
}

std::optional<std::uint32_t> accessible_focus(const Window& window)
{
    std::optional<std::uint32_t> focus = window.focus_item();
    if (!focus || *focus == 0 || window.is_hidden(*focus))
        return std::nullopt;
    return focus;
}

} // namespace toolkit
