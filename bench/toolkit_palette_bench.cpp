// A theme change: 14 palette colours written, then the 300 colour bindings that read them evaluated again.

#include "bench/toolkit_bench_scene.h"

int main()
{
    using namespace bench;
    toolkit::ComponentRc rc = toolkit::make_declared_component<Scene>();
    auto& scene = *static_cast<Scene*>(rc.record());
    auto read_all = [&] {
        std::uint32_t sum = 0;
        for (auto& row : scene.rows) {
            sum += row.background.background.get().color().argb;
            sum += row.label.color.get().color().argb;
        }
        return sum;
    };
    read_all();
    std::uint32_t shade = 0;
    measure("14-colour palette change, 300 bindings re-evaluated", 2000, [&] {
        ++shade;
        for (int i = 0; i < 14; ++i)
            scene.palette[i].set(toolkit::Color::from_rgb((shade * 7919u + std::uint32_t(i) * 104729u) & 0xffffffu));
        if (read_all() == 1)
            std::abort();
    });
}
