#pragma once
// A 601-item scene for the toolkit benchmarks: a window and 200 rows, each a bordered rectangle holding a
// touch area and a text; 14 palette colours feed 300 colour bindings (200 row fills, 100 text colours).

#include <array>
#include <chrono>
#include <string>

#include "bench/bench_report.h"
#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"

namespace bench {

using namespace toolkit;

struct Row {
    BorderRectangle background;
    TouchArea touch;
    Text label;
};

// The tree of a component C with a `window` and `row_count` rows: each row's rectangle holding its touch
// area and its label, the labels accessible or not.
template <typename C>
TreeDeclaration rows_declaration(bool accessible_labels)
{
    TreeDeclaration root {
        "window", &WindowItem::kind_ops, [](void* r) -> ItemBase& { return static_cast<C*>(r)->window; }, false, {}
    };
    for (int i = 0; i < C::row_count; ++i) {
        TreeDeclaration row { "row" + std::to_string(i),
                              &BorderRectangle::kind_ops,
                              [i](void* r) -> ItemBase& { return static_cast<C*>(r)->rows[i].background; },
                              false,
                              {} };
        row.children.push_back({ "touch" + std::to_string(i),
                                 &TouchArea::kind_ops,
                                 [i](void* r) -> ItemBase& { return static_cast<C*>(r)->rows[i].touch; },
                                 false,
                                 {} });
        row.children.push_back({ "label" + std::to_string(i),
                                 &Text::kind_ops,
                                 [i](void* r) -> ItemBase& { return static_cast<C*>(r)->rows[i].label; },
                                 accessible_labels,
                                 {} });
        root.children.push_back(std::move(row));
    }
    return root;
}

struct Scene : DeclaredComponent {
    static constexpr int row_count = 200;
    WindowItem window;
    std::array<Row, row_count> rows;
    std::array<Property<Color>, 14> palette;

    static TreeDeclaration declaration() { return rows_declaration<Scene>(true); }

    Scene()
    {
        window.width.set(400);
        window.height.set(1000);
        for (int i = 0; i < 14; ++i)
            palette[i].set(Color::from_rgb(0x111111u * std::uint32_t(i)));
        for (int i = 0; i < row_count; ++i) {
            Row& row = rows[i];
            row.background.y.set(float(i * 5));
            row.background.width.set(400);
            row.background.height.set(5);
            row.background.border_width.set(1);
            row.background.border_radius.set(2);
            row.background.background.set_binding([this, i] { return Brush(palette[i % 14].get()); });
            row.touch.width.set(400);
            row.touch.height.set(5);
            row.label.text.set("Row " + std::to_string(i));
            row.label.width.set(200);
            row.label.height.set(5);
            if (i % 2 == 0)
                row.label.color.set_binding([this, i] { return Brush(palette[(i + 3) % 14].get()); });
        }
    }
};

// Runs `body` `iterations` times after one warm-up run and reports the mean time per run in microseconds
// as the figure `name`.
template <typename F>
void measure(const char* name, int iterations, F&& body)
{
    body();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i)
        body();
    auto elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    report(name, elapsed / iterations, "us");
}

} // namespace bench
