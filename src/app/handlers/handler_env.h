#pragma once
// What every settings handler works with: the context the run function gives (weak window handles, the
// cells, the event loop, the settings file) and the system calls, shared by all installed handlers, with
// the two rules they all follow: a window is used only when its weak handle upgrades, and saving reads the
// whole settings window back. UI thread only.

#include <memory>
#include <optional>

#include "src/app/handlers/handler_system.h"
#include "src/app/handlers/settings_handlers.h"

namespace vexilo {

struct HandlerEnv;

// Before a save: a settings file that could not be read at start and reads now is taken over with the
// user's changes on top (loaded_settings.cpp), so the save writes the file's settings, not the defaults.
void take_reread_settings(const HandlerEnv& env, const SettingsWindow& window);

struct HandlerEnv {
    SettingsHandlerContext context;
    SettingsHandlerSystem system;

    const SharedSettings& cells() const { return context.cells; }
    std::optional<SettingsWindow> settings() const { return settings_window_upgrade(context.settings); }
    std::optional<OverlayWindow> overlay() const { return overlay_window_upgrade(context.overlay); }

    // save_settings_form on a window the handler has already upgraded.
    void save(const SettingsWindow& window) const
    {
        take_reread_settings(*this, window);
        save_settings_form(window, system.write_settings);
    }
    void save_if_open() const
    {
        if (const std::optional<SettingsWindow> window = settings())
            save(*window);
    }

    // After writing a value that the worker also posts back (a layout cell, the overlay's panel size,
    // status bar or font): the worker's older posts of it are stale from now on.
    void note_layout_write() const
    {
        if (context.snapshot)
            context.snapshot->note_layout_write();
    }
};

using SharedHandlerEnv = std::shared_ptr<const HandlerEnv>;

} // namespace vexilo
