// Hit testing a 601-item window: the topmost input item under a point near the last row.

#include "bench/toolkit_bench_scene.h"
#include "toolkit/headless/headless_backend.h"

int main()
{
    using namespace bench;
    toolkit::headless::HeadlessBackend backend;
    toolkit::ComponentRc rc = toolkit::make_declared_component<Scene>();
    auto& scene = *static_cast<Scene*>(rc.record());
    auto adapter = *scene.window_adapter_try_get();
    measure("hit test, topmost row (found first)", 20000, [&] {
        if (!adapter->window().item_at({ 10, 997 }))
            std::abort();
    });
    measure("hit test, bottom row (walks all 601 items)", 20000, [&] {
        if (!adapter->window().item_at({ 10, 2 }))
            std::abort();
    });
    measure("pointer move dispatch with hover", 20000, [&] { adapter->window().dispatch_pointer_moved({ 10, 503 }); });
}
