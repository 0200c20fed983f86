#include "ui/window_globals.h"

#include <optional>

#include "toolkit/core/tree_declaration.h"

namespace vexilo {

namespace {

// The adapter cell lives in the root component, so the toolkit's own lookups (its tree operations, the
// teardown) and these helpers share one cell.
toolkit::DeclaredComponent& declared_root(const toolkit::ComponentRc& root)
{
    toolkit::ComponentRef ref = root.ref();
    if (ref.ops->window_adapter != &toolkit::detail::declared_window_adapter)
        toolkit::fatal_error("window globals need a declared root component");
    return *root.record();
}

toolkit::ComponentRc strong_root(const WindowGlobals& globals)
{
    std::optional<toolkit::ComponentRc> root = globals.root.upgrade();
    if (!root)
        toolkit::fatal_error("window adapter requested for a component that is gone");
    return std::move(*root);
}

} // namespace

std::shared_ptr<WindowGlobals> new_window_globals(toolkit::ComponentWeak root)
{
    auto globals = std::make_shared<WindowGlobals>(WindowGlobals { palette_new(), std::move(root) });
    palette_init(*globals->palette);
    return globals;
}

toolkit::PlatformResult<std::shared_ptr<toolkit::WindowAdapter>> window_adapter_try_get(const WindowGlobals& globals)
{
    toolkit::ComponentRc root = strong_root(globals);
    return declared_root(root).window_adapter_try_get();
}

std::shared_ptr<toolkit::WindowAdapter> window_adapter_or_create(const WindowGlobals& globals)
{
    auto adapter = window_adapter_try_get(globals);
    if (!adapter)
        toolkit::fatal_error("failed to create a window adapter: " + adapter.error().message);
    return std::move(*adapter);
}

std::shared_ptr<toolkit::WindowAdapter> window_adapter_if_exists(const WindowGlobals& globals)
{
    std::optional<toolkit::ComponentRc> root = globals.root.upgrade();
    if (!root)
        return nullptr;
    return declared_root(*root).window_adapter_if_exists();
}

} // namespace vexilo
