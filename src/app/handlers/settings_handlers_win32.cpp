// The handlers with the real system: the context's settings file, the thin Win32 layer and the overlay
// window's operations.

#include "src/app/handlers/settings_handlers.h"

#include "src/app/handlers/window_handlers.h"

namespace vexilo {

void install_settings_window_handlers(const SettingsWindow& window, const SettingsHandlerContext& context)
{
    install_settings_window_handlers(window, context, win32_settings_handler_system(context.settings_file));
}

std::shared_ptr<const SettingsWindowHooks> settings_window_hooks(const SettingsHandlerContext& context)
{
    return settings_window_hooks(context, win32_settings_handler_system(context.settings_file));
}

std::function<void()> settings_window_reopen_action(const SettingsHandlerContext& context)
{
    return settings_window_reopen_action(context, win32_settings_handler_system(context.settings_file));
}

void publish_settings_window_handle(const SettingsWindowWeak& settings, const SharedNativeHandle& cell)
{
    publish_settings_window_handle(settings, cell, win32_settings_handler_system({}));
}

std::function<void()> settings_owed_saves_action(const SettingsHandlerContext& context)
{
    // The take-over saves nothing: its system needs no settings file.
    return [settings = context.settings, file = context.settings_file,
            take_over = settings_file_take_over(context, win32_settings_handler_system({}))] {
        flush_settings_saves(file);
        save_owed_settings_form(settings, file, take_over);
    };
}

} // namespace vexilo
