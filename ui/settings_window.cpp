#include "ui/settings_window.h"

#include "toolkit/core/backend.h"
#include "ui/window_globals.h"

namespace vexilo {

SettingsWindow::SettingsWindow(toolkit::ComponentRc component)
    : m_component(std::move(component)), m_inner(static_cast<SettingsWindowInner*>(m_component.record()))
{
}

toolkit::PlatformResult<SettingsWindow> settings_window_new()
{
    auto backend = toolkit::require_backend();
    if (!backend)
        return std::unexpected(backend.error());
    SettingsWindow window(settings_window_inner_new());
    // On failure the handle goes out of scope here and releases the record, which never had an adapter.
    auto adapter = window_adapter_try_get(*window.inner().globals);
    if (!adapter)
        return std::unexpected(adapter.error());
    settings_window_user_init(window.inner());
    return window;
}

toolkit::PlatformStatus settings_window_show(const SettingsWindow& window)
{
    auto adapter = window_adapter_try_get(*window.inner().globals);
    if (!adapter)
        return std::unexpected(adapter.error());
    return (*adapter)->window().show();
}

toolkit::Window& settings_window_get_window(const SettingsWindow& window)
{
    return window_adapter_or_create(*window.inner().globals)->window();
}

SettingsWindowWeak settings_window_as_weak(const SettingsWindow& window)
{
    return SettingsWindowWeak { toolkit::ComponentWeak(window.component()) };
}

std::optional<SettingsWindow> settings_window_upgrade(const SettingsWindowWeak& weak)
{
    std::optional<toolkit::ComponentRc> strong = weak.component.upgrade();
    if (!strong)
        return std::nullopt;
    return SettingsWindow(std::move(*strong));
}

Palette& settings_window_global_palette(const SettingsWindow& window) { return *window.inner().globals->palette; }

void settings_window_when_gone(const SettingsWindow& window, std::function<void()> action)
{
    if (action)
        window.inner().teardown_actions.push_back(std::move(action));
}

} // namespace vexilo
