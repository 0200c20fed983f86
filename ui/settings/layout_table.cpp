#include "ui/settings/layout_table.h"

#include <string>
#include <unordered_map>

namespace vexilo::settings {

namespace {

struct Gathered {
    std::vector<const Row*> rows;
    // The rows that name each node as their parent, in row order.
    std::unordered_map<std::string_view, std::vector<const Row*>> children;
};

Gathered gather(std::span<const std::span<const Row>> tables)
{
    Gathered out;
    std::unordered_map<std::string_view, int> seen { { root.name, 1 } };
    for (std::span<const Row> table : tables)
        for (const Row& row : table) {
            if (++seen[row.item.name] > 1)
                toolkit::fatal_error("a settings window node listed twice: " + std::string(row.item.name));
            out.rows.push_back(&row);
            out.children[row.parent.name].push_back(&row);
        }
    return out;
}

toolkit::TreeDeclaration declare_node(const Node& node, const Gathered& gathered, std::size_t& reached)
{
    std::vector<toolkit::TreeDeclaration> children;
    if (auto found = gathered.children.find(node.name); found != gathered.children.end())
        for (const Row* child : found->second) {
            ++reached;
            children.push_back(declare_node(child->item, gathered, reached));
        }
    return node.declare(std::move(children));
}

} // namespace

toolkit::TreeDeclaration declare_tree(std::span<const std::span<const Row>> tables)
{
    Gathered gathered = gather(tables);
    std::size_t reached = 0;
    toolkit::TreeDeclaration tree = declare_node(root, gathered, reached);
    // Every row hangs from the root; a parent that is never listed leaves its rows unreached.
    if (reached != gathered.rows.size())
        toolkit::fatal_error("a settings window row whose parent is not in the tree");
    return tree;
}

void place_rows(Inner& window, std::span<const std::span<const Row>> tables)
{
    for (std::span<const Row> table : tables)
        for (const Row& row : table) {
            row.item.place(window, row);
            if (!row.label)
                continue;
            if (!row.item.set_label)
                toolkit::fatal_error("a label for a node without one: " + std::string(row.item.name));
            row.item.set_label(window, row.label);
        }
}

} // namespace vexilo::settings
