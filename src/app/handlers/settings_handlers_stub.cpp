// Temporary stand-in for the settings window's handlers until they land: only "Quit completely" is
// answered, so the program can be started and ended; every other callback does nothing.

#include "src/app/handlers/settings_handlers.h"

namespace vexilo {

class SettingsSnapshotPublisher {};

void install_settings_window_handlers(const SettingsWindow& window, const SettingsHandlerContext& context)
{
    window.on_quit_requested([quit = context.quit_event_loop] { quit(); });
}

std::shared_ptr<const SettingsWindowHooks> settings_window_hooks(const SettingsHandlerContext&)
{
    return std::make_shared<const SettingsWindowHooks>();
}

std::function<void()> settings_window_reopen_action(const SettingsHandlerContext&)
{
    return [] {};
}

void publish_settings_window_handle(const SettingsWindowWeak&, const SharedNativeHandle&) {}

void apply_settings_window_size(const SettingsWindow&) {}

std::shared_ptr<SettingsSnapshotPublisher> keep_settings_snapshot_current(const SettingsWindow&, SharedSettingsSnapshot)
{
    return std::make_shared<SettingsSnapshotPublisher>();
}

} // namespace vexilo
