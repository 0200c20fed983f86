#pragma once
// The tree that an accessibility bridge exposes: a component's nodes without those nobody can see. A node
// is hidden when it, or one of its ancestors, is a clipping item of zero size (how a subtree is hidden, see
// show_while). A hidden node is in no children list, no navigation step reaches it or starts from it, hit
// tests pass through it and it is never the focus reported. Every answer reads the tree when it is asked,
// so a subtree that is shown again is exposed again at once. Portable; UI thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/core/item_tree.h"

namespace toolkit {

class Window;

// Whether nothing of the node is drawn: it or an ancestor clips to nothing. A node past the table is hidden.
bool is_node_hidden(ComponentRef tree, std::uint32_t index);

// The node's children that are not hidden, in drawing order; none for a hidden node.
std::vector<std::uint32_t> accessible_children(ComponentRef tree, std::uint32_t index);

enum class AccessibleDirection : std::uint8_t { parent, first_child, last_child, next_sibling, previous_sibling };

// The exposed node one step from an exposed node; none at the tree's edge or from a hidden node.
std::optional<std::uint32_t> accessible_neighbour(ComponentRef tree, std::uint32_t index,
                                                  AccessibleDirection direction);

// The topmost exposed node with an accessible role under a point in window coordinates, the root aside;
// none: the window itself.
std::optional<std::uint32_t> accessible_item_at(const Window& window, LogicalPoint position);

// The focused node while it is exposed; none: the focus is on the window itself, on a hidden node, or
// nowhere.
std::optional<std::uint32_t> accessible_focus(const Window& window);

} // namespace toolkit
