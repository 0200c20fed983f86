#pragma once
// Both windows for the settings handlers' tests, on whichever backend the test has installed, and the
// handlers' context pointing at them and at the cells.

#include <gtest/gtest.h>

#include <optional>

#include "src/app/handlers/settings_handlers.h"

namespace vexilo::testing {

struct HandlerWindows {
    std::optional<SettingsWindow> settings;
    std::optional<OverlayWindow> overlay;

    // Makes both windows; a test failure when either cannot be made (both stay empty then).
    bool make()
    {
        auto made_settings = settings_window_new();
        auto made_overlay = overlay_window_new();
        if (!made_settings || !made_overlay) {
            ADD_FAILURE() << "the windows cannot be made";
            return false;
        }
        settings.emplace(std::move(*made_settings));
        overlay.emplace(std::move(*made_overlay));
        return true;
    }

    SettingsHandlerContext context(const SharedSettings& cells) const
    {
        SettingsHandlerContext context;
        context.settings = settings_window_as_weak(*settings);
        context.overlay = overlay_window_as_weak(*overlay);
        context.cells = cells;
        return context;
    }
};

} // namespace vexilo::testing
