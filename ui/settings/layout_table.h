#pragma once
// The settings window's tree as tables: each region of the window (ui/settings/*.cpp) lists its items and
// widget instances as rows of item, parent, x, y, width, height and an optional label:
//
//     constexpr Node content = node<&Inner::general_scroll_content>;
//     constexpr Row rows[] = {
//         { node<&Inner::general_heading>, content, 0, below(0), column, 22 },
//         { node<&Inner::enable_overlay_toggle>, content, 0, below(10), column, 34, "Enable overlay" },
//         { node<&Inner::max_lines_caption>, content, 0, below(10, 4), 129.33333f, 24 },
//         { node<&Inner::max_lines_minus_button>, content, 147.33333f, beside(), 28, 30, "-" },
//     };
//
// The kind of a row is the type of its member: a built-in item (texts and the image are exposed to
// accessibility) or a widget instance, placed by name. A row's parent is the root or any row of the tables,
// before or after it; a node's children are the rows that name it as their parent, in row order, so the
// tree, and with it the node numbering, follows the tables' order.
//
// Lengths are logical pixels relative to the parent; a visibility wrapper is a row at 0, 0 of size 0.
// `natural` leaves a size to its item (a bound or fixed size).
//
// A y is either a number or a place in the parent's column, where rows stack in lines from the top; a line
// is as tall as its tallest row. The rows under a visibility wrapper stack in the column of the wrapper's
// parent, at whose origin the wrapper lies.
//   below(gap)          starts a line `gap` below the line before (the first line, `gap` below the top);
//   below(gap, offset)  the same, with the row `offset` lower than the line's top;
//   beside(offset)      on the line of the row before, `offset` lower than the line's top;
//   hanging_below(gap)  `gap` below the current line, outside the column: what follows stacks as if the row
//                       were not there (for what would open below a row on demand).
// A height of `fit_rows(end)` makes an item as tall as its column, down to the lowest line, and `end` more;
// so inserting a row moves the rows below it and lengthens the item that holds them. UI thread only.

#include <cstdint>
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

// A row's rectangle once its place is worked out; a negative size is left to the item.
struct Box {
    float x, y, width, height;
};

// An item or widget instance of the record, as the tables name it.
struct Node {
    std::string_view name;
    toolkit::TreeDeclaration (*declare)(std::vector<toolkit::TreeDeclaration> children);
    void (*place)(Inner& window, const Box& box);
    // Null when the member has no label property.
    void (*set_label)(Inner& window, const char* label);
};

// Where a row lies vertically (see the top of the file).
struct Place {
    enum class Kind : std::uint8_t { at, below, beside, hanging_below };
    Kind kind = Kind::at;
    float gap = 0;
    // The y itself for `at`; how far the row lies below its line's top for `below` and `beside`.
    float offset = 0;

    constexpr Place(float y) : offset(y) {}
    constexpr Place(Kind kind, float gap, float offset) : kind(kind), gap(gap), offset(offset) {}
};

constexpr Place below(float gap, float offset = 0) { return { Place::Kind::below, gap, offset }; }
constexpr Place beside(float offset = 0) { return { Place::Kind::beside, 0, offset }; }
constexpr Place hanging_below(float gap) { return { Place::Kind::hanging_below, gap, 0 }; }

// A width or height: a number, `natural`, or for a height `fit_rows(end)` (see the top of the file).
struct Length {
    enum class Kind : std::uint8_t { fixed, natural, fit_rows };
    Kind kind = Kind::fixed;
    float value = 0;

    constexpr Length(float length) : value(length) {}
    constexpr Length(Kind kind, float value) : kind(kind), value(value) {}
};

inline constexpr Length natural { Length::Kind::natural, 0 };
constexpr Length fit_rows(float end) { return { Length::Kind::fit_rows, end }; }

struct Row {
    Node item;
    Node parent;
    float x = 0;
    Place y = 0;
    Length width = 0, height = 0;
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
void place(Inner& window, const Box& box)
{
    auto& target = window.*Member;
    target.x.set(box.x);
    target.y.set(box.y);
    if (box.width >= 0)
        target.width.set(box.width);
    if (box.height >= 0)
        target.height.set(box.height);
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
// parent is neither the root nor a row of the tables, or a node that appears twice, is a programming error.
toolkit::TreeDeclaration declare_tree(std::span<const std::span<const Row>> tables);

// Gives every row's item its place and size and, where the row has one, its label. The columns run through
// the tables in order, so a column may go on from one table into the next. A stacked row without a fixed
// height, a `beside` with no line before it, or a width that fits rows is a programming error.
void place_rows(Inner& window, std::span<const std::span<const Row>> tables);

} // namespace vexilo::settings
