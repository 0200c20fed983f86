/*
 * Turns the row tables into the window's node tree and, in a separate call, into the place and
 * size of each item. Both entry points first index the rows with gather, which stops on
 * duplicates. The tree is then built by recursion from the root, while placement walks the rows in
 * table order and lets Columns keep a running line for each parent. Tables that break the rules
 * end in fatal_error.
 */
#include "ui/settings/layout_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace vexilo::settings {

namespace {

// Holds pointers to the rows and views of their names, so the tables must outlive it.
struct Gathered {
    std::vector<const Row*> rows;
    // The row of each node but the root.
    std::unordered_map<std::string_view, const Row*> by_name;
    // The rows that name each node as their parent, in row order.
    std::unordered_map<std::string_view, std::vector<const Row*>> children;
};

Gathered gather(std::span<const std::span<const Row>> tables)
{
    Gathered out;
    for (std::span<const Row> table : tables)
        for (const Row& row : table) {
            // The root needs its own test because by_name never holds it; emplace returns false
            // for the second row of a name.
            if (row.item.name == root.name || !out.by_name.emplace(row.item.name, &row).second)
                toolkit::fatal_error("a settings window node listed twice: " + std::string(row.item.name));
            out.rows.push_back(&row);
            out.children[row.parent.name].push_back(&row);
        }
    return out;
}

// Children are finished before their parent, which takes them ready-made. `reached` counts rows
// but not the root, so it can be compared with the number of rows.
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

// Goes by geometry alone: a row that gives just item and parent matches through its defaults.
bool is_visibility_wrapper(const Row& row)
{
    return row.y.kind == Place::Kind::at && row.y.offset == 0 && row.x == 0 && row.width.kind == Length::Kind::fixed &&
        row.width.value == 0 && row.height.kind == Length::Kind::fixed && row.height.value == 0;
}

float fixed_or_natural(const Length& length, const Row& row)
{
    switch (length.kind) {
    case Length::Kind::fixed:
        return length.value;
    // Box takes a negative size as "leave it to the item", and place then skips the setter.
    case Length::Kind::natural:
        return -1;
    case Length::Kind::fit_rows:
        break;
    }
    toolkit::fatal_error("only a height can fit its rows: " + std::string(row.item.name));
}

// The lines of every column so far, in row order.
class Columns {
public:
    explicit Columns(const Gathered& gathered) : m_gathered(gathered) {}

    // Call once per row, in row order, since a stacked row moves its column on. Rows below(0) 22
    // high, below(10) 34 high, below(10, 4) 24 high and beside() 30 high get y 0, 32, 80 and 76;
    // the last line then ends at 106, not 104.
    float y_of(const Row& row)
    {
        if (row.y.kind == Place::Kind::at)
            return row.y.offset;
        if (row.height.kind != Length::Kind::fixed)
            toolkit::fatal_error("a stacked settings window row needs a fixed height: " + std::string(row.item.name));
        Column& column = m_columns[column_of(row.parent.name)];
        const float height = row.height.value;
        float y = 0;
        switch (row.y.kind) {
        case Place::Kind::below:
            column.line_top = column.line_bottom + row.y.gap;
            column.has_line = true;
            y = column.line_top + row.y.offset;
            // The max keeps a row with a negative offset from ending its line above the line's
            // top.
            column.line_bottom = std::max(column.line_top, y + height);
            break;
        case Place::Kind::beside:
            if (!column.has_line)
                toolkit::fatal_error("a settings window row beside no line: " + std::string(row.item.name));
            y = column.line_top + row.y.offset;
            column.line_bottom = std::max(column.line_bottom, y + height);
            break;
        case Place::Kind::hanging_below:
            return column.line_bottom + row.y.gap;
        case Place::Kind::at:
            break;
        }
        // Kept apart from line_bottom because a negative gap can start a line higher up, and the
        // column must not shrink then.
        column.lowest = std::max(column.lowest, column.line_bottom);
        return y;
    }

    // How far down the column of `node` reaches; 0 for a node that holds no stacked rows.
    float bottom_of(std::string_view node) const
    {
        auto found = m_columns.find(node);
        return found == m_columns.end() ? 0 : found->second.lowest;
    }

private:
    struct Column {
        float line_top = 0, line_bottom = 0, lowest = 0;
        bool has_line = false;
    };

    // A visibility wrapper lies at its parent's origin, so its rows stack in its parent's column.
    std::string_view column_of(std::string_view parent) const
    {
        // Climbs through nested wrappers and stops at the first real item, or at the root, which
        // by_name lacks.
        for (;;) {
            auto found = m_gathered.by_name.find(parent);
            if (found == m_gathered.by_name.end() || !is_visibility_wrapper(*found->second))
                return parent;
            parent = found->second->parent.name;
        }
    }

    const Gathered& m_gathered;
    std::unordered_map<std::string_view, Column> m_columns;
};

} // namespace

toolkit::TreeDeclaration declare_tree(std::span<const std::span<const Row>> tables)
{
    Gathered gathered = gather(tables);
    std::size_t reached = 0;
    // Rows that are each other's ancestors are never entered from here either, so the count below
    // catches them too.
    toolkit::TreeDeclaration tree = declare_node(root, gathered, reached);
    // Every row hangs from the root; a parent that is never listed leaves its rows unreached.
    if (reached != gathered.rows.size())
        toolkit::fatal_error("a settings window row whose parent is not in the tree");
    return tree;
}

// Has to run before set_up_scroll_areas, which reads the placed content heights once and derives
// thumb length and overflow from them.
void place_rows(Inner& window, std::span<const std::span<const Row>> tables)
{
    const Gathered gathered = gather(tables);
    Columns columns(gathered);
    std::vector<Box> boxes;
    boxes.reserve(gathered.rows.size());
    for (const Row* row : gathered.rows)
        boxes.push_back({ row->x, columns.y_of(*row), fixed_or_natural(row->width, *row),
                          row->height.kind == Length::Kind::fit_rows ? -1 : fixed_or_natural(row->height, *row) });

    // The columns are complete only after the last row: a column's rows may come after the item that holds it.
    for (std::size_t i = 0; i < gathered.rows.size(); ++i) {
        const Row& row = *gathered.rows[i];
        Box& box = boxes[i];
        // Replaces the -1 put in above: a column reaching 106 with fit_rows(18) gives 124, and an
        // item without stacked rows gets just 18.
        if (row.height.kind == Length::Kind::fit_rows)
            box.height = columns.bottom_of(row.item.name) + row.height.value;
        row.item.place(window, box);
        if (!row.label)
            continue;
        if (!row.item.set_label)
            toolkit::fatal_error("a label for a node without one: " + std::string(row.item.name));
        row.item.set_label(window, row.label);
    }
}

} // namespace vexilo::settings
