#pragma once
// The item tree model: a component is a record of built-in items described by a flat node table, an item
// array and an operations table (UiTreeOps) through which the toolkit walks, draws, lays out, queries and
// finally destroys it.
//
// Node table: root at 0; a node's children are the consecutive nodes first_child .. first_child+count-1;
// the root is its own parent. Item array: per node, the kind's operations and where the item lives: reached
// through its owner, the component record or the widget instance it belongs to. A tree reference
// (ComponentRef) is the pair (operations, record); the record is held as its DeclaredComponent base from
// the start, and items as their ItemBase, which each kind turns back into itself with a static_cast.
// UI thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "toolkit/core/accessibility.h"
#include "toolkit/core/geometry.h"

namespace toolkit {

struct ItemBase;
struct ItemKindOps;
struct UiTreeOps;
class ComponentWeak;
class DeclaredComponent;
class WindowAdapter;

enum class NodeKind : std::uint8_t { item = 0, dynamic = 1 };

struct UiTreeNode {
    NodeKind kind = NodeKind::item;
    std::uint8_t accessible = 0;
    std::uint32_t child_count = 0;
    std::uint32_t first_child = 0;
    std::uint32_t parent = 0;
    std::uint32_t item_array_index = 0;
};

inline constexpr std::uint32_t no_widget = 0xffffffffu;

// The item of one node: its kind's operations, the widget instance it belongs to (an index into the
// component's widget instances) or no_widget for the component's own items, and how it is reached inside
// that owner. The owner is handed to `access` as a void* made from a pointer to the owner's own type (the
// component record's type or the widget's), which `access` turns back into that type.
struct ItemArrayEntry {
    const ItemKindOps* ops = nullptr;
    std::uint32_t widget = no_widget;
    std::function<ItemBase&(void*)> access;
};

// One built-in item: its kind's operations and the item.
struct ItemRef {
    const ItemKindOps* ops = nullptr;
    ItemBase* item = nullptr;
    explicit operator bool() const { return item != nullptr; }
};

struct ComponentRef {
    const UiTreeOps* ops = nullptr;
    DeclaredComponent* record = nullptr;
    bool operator==(const ComponentRef&) const = default;
};

enum class TraversalOrder : std::uint8_t { forward, backward };

enum class VisitControl : std::uint8_t { go_on, stop };

class ItemVisitor {
public:
    virtual ~ItemVisitor() = default;
    virtual VisitControl visit_item(ComponentRef tree, std::uint32_t index, ItemRef item) = 0;
    // Dynamic nodes (repeated or conditional content); components without them never see this call.
    virtual VisitControl visit_dynamic(ComponentRef, std::uint32_t /*dynamic_index*/) { return VisitControl::go_on; }
};

// The walk's result: completed, or stopped at the child node `index`.
struct VisitResult {
    bool stopped = false;
    std::uint32_t index = 0;
    bool operator==(const VisitResult&) const = default;
};

struct IndexRange {
    std::size_t start = 0, end = 0;
};

struct MemoryLayout {
    std::size_t size = 0;
    std::size_t align = 0;
    bool operator==(const MemoryLayout&) const = default;
};

// Information a tree may give about one of its elements, for tools; a declared tree gives none.
struct ElementInfo {
    std::string name;
    std::string kind;
};

inline constexpr std::size_t no_subtree_index = std::numeric_limits<std::size_t>::max();

// The eighteen operations, in slot order.
struct UiTreeOps {
    VisitResult (*visit_children)(ComponentRef, std::int32_t index, TraversalOrder, ItemVisitor&);             // 0
    ItemRef (*item_ref)(ComponentRef, std::uint32_t index);                                                    // 1
    IndexRange (*subtree_range)(ComponentRef, std::uint32_t dynamic_index);                                    // 2
    void (*subtree)(ComponentRef, std::uint32_t dynamic_index, std::size_t subtree_index, ComponentWeak* out); // 3
    std::span<const UiTreeNode> (*item_tree)(ComponentRef);                                                    // 4
    void (*parent_node)(ComponentRef, ComponentWeak* out_parent, std::uint32_t* out_index);                    // 5
    bool (*embed)(ComponentRef, const ComponentWeak& parent, std::uint32_t parent_item_index);                 // 6
    std::size_t (*subtree_index)(ComponentRef);                                                                // 7
    LayoutInfo (*layout_info)(ComponentRef, Orientation);                                                      // 8
    LogicalRect (*item_geometry)(ComponentRef, std::uint32_t index);                                           // 9
    AccessibleRole (*accessible_role)(ComponentRef, std::uint32_t index);                                      // 10
    bool (*accessible_string_property)(ComponentRef, std::uint32_t index, AccessibleStringProperty,
                                       std::string* out);                                          // 11
    void (*accessibility_action)(ComponentRef, std::uint32_t index, AccessibilityAction);          // 12
    SupportedAccessibilityActions (*supported_accessibility_actions)(ComponentRef, std::uint32_t); // 13
    bool (*element_infos)(ComponentRef, std::uint32_t index, ElementInfo* out);                    // 14
    void (*window_adapter)(ComponentRef, bool create, std::shared_ptr<WindowAdapter>* out);        // 15
    MemoryLayout (*drop_in_place)(ComponentRef);                                                   // 16
    void (*dealloc)(const UiTreeOps*, void* memory, MemoryLayout);                                 // 17
};

// Walks the children of `index` in a static node table (the usual body of slot 0). Index -1 visits the root.
VisitResult visit_node_children(ComponentRef tree, std::span<const UiTreeNode> nodes, std::int32_t index,
                                TraversalOrder order, ItemVisitor& visitor);

// The item of a node through an item array and the items it reaches in one record, `items[k]` being
// entry k's item (the usual body of slot 1); a node out of range or a dynamic node is a programming error
// and ends the program.
ItemRef item_from_array(std::span<const UiTreeNode> nodes, std::span<const ItemArrayEntry> entries,
                        std::span<ItemBase* const> items, std::uint32_t index);

// Ends the program with a message (states that well-formed use cannot reach).
[[noreturn]] void fatal_error(const std::string& message);

} // namespace toolkit
