// Building a 601-item component: the tables from the nested declaration, and a whole instance.

#include "bench/toolkit_bench_scene.h"

int main()
{
    using namespace bench;
    measure("tables from the declaration (601 nodes)", 200, [] {
        auto tables = toolkit::build_item_tree(Scene::declaration());
        if (tables.nodes.size() != 601)
            std::abort();
    });
    measure("component instance with its bindings", 200,
            [] { toolkit::ComponentRc rc = toolkit::make_declared_component<Scene>(); });
}
