/*
 * Builds the window, initialises it only if the build succeeded, and queues actions on it for
 * teardown.
 */
#include "ui/settings_window.h"

namespace vexilo {

toolkit::PlatformResult<SettingsWindow> settings_window_new()
{
    auto window = build_window<SettingsWindow>(settings_window_inner_new);
    if (window)
        settings_window_user_init(window->inner());
    return window;
}

void settings_window_when_gone(const SettingsWindow& window, std::function<void()> action)
{
    // An empty function is not queued, since calling one throws std::bad_function_call.
    if (action)
        window.inner().teardown_actions.push_back(std::move(action));
}

} // namespace vexilo
