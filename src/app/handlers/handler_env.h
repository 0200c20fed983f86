#pragma once
// What every settings handler works with: the context the run function gives (weak window handles, the
// cells, the event loop, the settings file) and the system calls, shared by all installed handlers, with
// the two rules they all follow: a window is used only when its weak handle upgrades, and saving reads the
// whole settings window back. UI thread only.

#include <memory>
#include <optional>
#include <utility>

#include "src/app/handlers/handler_system.h"
#include "src/app/handlers/settings_handlers.h"
#include "src/settings/setting_set.h"

namespace vexilo {

struct HandlerEnv;

// A settings file read again before a save, with the user's changes on top, taken over as start-up takes
// a loaded file: the cells, both windows, and through them the worker (loaded_settings.cpp).
void take_file_settings(const HandlerEnv& env, const AppSettings& values);

struct HandlerEnv : std::enable_shared_from_this<HandlerEnv> {
    HandlerEnv(SettingsHandlerContext context_, SettingsHandlerSystem system_)
        : context(std::move(context_)), system(std::move(system_))
    {
    }

    SettingsHandlerContext context;
    SettingsHandlerSystem system;

    const SharedSettings& cells() const { return context.cells; }
    std::optional<SettingsWindow> settings() const { return settings_window_upgrade(context.settings); }
    std::optional<OverlayWindow> overlay() const { return overlay_window_upgrade(context.overlay); }

    // The handler about to run changes these settings (its own, a Reset's): they count as the user's
    // changes at the next save even when their values come out the same.
    void name(const SettingSet& settings) const
    {
        if (context.edits)
            context.edits->name(settings);
    }

    // save_settings_form on a window the handler has already upgraded, with the settings the user changed
    // since the last save: `named` (the handler's own, a Reset's) and those the window shows otherwise.
    // Without the context's edits every setting counts as changed: the window is written as it is.
    void save(const SettingsWindow& window, const SettingSet& named = {}) const
    {
        name(named);
        const SettingSet changed = context.edits ? context.edits->take_changes(window) : SettingSet::all();
        // Held weakly: a pending save may outlive the handlers, whose windows are gone then.
        save_settings_form(window, system.write_settings, changed, [env = weak_from_this()](const AppSettings& values) {
            if (const std::shared_ptr<const HandlerEnv> held = env.lock())
                take_file_settings(*held, values);
        });
    }
    void save_if_open(const SettingSet& named = {}) const
    {
        if (const std::optional<SettingsWindow> window = settings())
            save(*window, named);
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
