// A full render of a 601-item window into the recording renderer.

#include "bench/toolkit_bench_scene.h"
#include "toolkit/headless/headless_backend.h"

int main()
{
    using namespace bench;
    toolkit::headless::HeadlessBackend backend;
    toolkit::ComponentRc rc = toolkit::make_declared_component<Scene>();
    auto& scene = *static_cast<Scene*>(rc.record());
    auto adapter = std::static_pointer_cast<toolkit::headless::HeadlessWindowAdapter>(*scene.window_adapter_try_get());
    measure("full render, 601 items, recording renderer", 2000, [&] { adapter->paint(); });
    report("drawing commands per frame", double(adapter->recording().commands().size()), "commands");
}
