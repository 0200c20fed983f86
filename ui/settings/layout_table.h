#pragma once
// The settings window's tree as tables: each region of the window (ui/settings/*.cpp) lists its items and
// widget instances as rows of item, parent, x, y, width, height and an optional label, the way the window's
// design tables read:
//
//     constexpr Node content = node<&Inner::general_scroll_content>;
//     constexpr Row rows[] = {
//         { node<&Inner::general_heading>, content, 0, 0, column_width, 22 },
//         { node<&Inner::max_lines_minus_button>, content, 147.33333f, 114, 28, 30, "-" },
//     };
//
// The kind of a row is the type of its member: a built-in item (texts and the image are exposed to
// accessibility) or a widget instance, placed by name. A row's children are the later rows that name it as
// their parent, in row order; so the tree, and with it the node numbering, follows the tables' order.
// Lengths are logical pixels relative to the parent; a visibility wrapper is a row at 0, 0 of size 0.
// `natural` leaves a size to its item (a bound or fixed size). UI thread only.

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolkit/core/bindings.h"
#include "toolkit/core/member_name.h"
#include "toolkit/core/widget.h"
#include "ui/settings/settings_window_inner.h"

namespace vexilo::settings {

using Inner = SettingsWindowInner;

struct Row;

// An item or widget instance of the record, as the tables name it.
struct Node {
    std::string_view name;
    toolkit::TreeDeclaration (*declare)(std::vector<toolkit::TreeDeclaration> children);
    void (*place)(Inner& window, const Row& row);
    // Null when the member has no label property.
    void (*set_label)(Inner& window, const char* label);
};

inline constexpr float natural = -1;

struct Row {
    Node item;
    Node parent;
    float x = 0, y = 0, width = 0, height = 0;
    const char* label = nullptr;
};

namespace detail {

template <auto Member>
using MemberType = typename toolkit::MemberPointerTraits<decltype(Member)>::Type;

template <auto Member>
toolkit::TreeDeclaration declare(std::vector<toolkit::TreeDeclaration> children)
{
    using T = MemberType<Member>;
    if constexpr (requires { T::kind_ops; }) {
        toolkit::TreeDeclaration declaration = toolkit::item<Member>(std::move(children));
        declaration.accessible = std::is_same_v<T, toolkit::Text> || std::is_same_v<T, toolkit::Image>;
        return declaration;
    } else {
        if (!children.empty())
            toolkit::fatal_error("a widget instance cannot hold rows: " + std::string(toolkit::member_name<Member>()));
        return toolkit::widget<Member>();
    }
}

template <auto Member>
void place(Inner& window, const Row& row)
{
    auto& target = window.*Member;
    target.x.set(row.x);
    target.y.set(row.y);
    if (row.width >= 0)
        target.width.set(row.width);
    if (row.height >= 0)
        target.height.set(row.height);
}

template <auto Member>
constexpr void (*label_setter())(Inner&, const char*)
{
    if constexpr (requires(Inner & w) { (w.*Member).label.set(std::string()); })
        return [](Inner& window, const char* label) { (window.*Member).label.set(label); };
    else
        return nullptr;
}

} // namespace detail

template <auto Member>
inline constexpr Node node { toolkit::member_name<Member>(), &detail::declare<Member>, &detail::place<Member>,
                             detail::label_setter<Member>() };

// The node of the window item, the root of every table.
inline constexpr Node root = node<&Inner::settings_root_window>;

// The tree whose root is `root` and whose other nodes are the rows of `tables`, taken in order. A row whose
// parent is neither the root nor an earlier row, or a node that appears twice, is a programming error.
toolkit::TreeDeclaration declare_tree(std::span<const std::span<const Row>> tables);

// Gives every row's item its place and size and, where the row has one, its label.
void place_rows(Inner& window, std::span<const std::span<const Row>> tables);

} // namespace vexilo::settings
