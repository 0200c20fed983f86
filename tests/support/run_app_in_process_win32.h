#pragma once
// What the in-process tests of the run function share: options for a run that keeps its settings in a
// test folder and never reaches the network, a slider step as the control makes it, and the file read
// back, the tray icon's window (Windows only; header-only).

#include <windows.h>

#include <gtest/gtest.h>

#include "src/app/run_app.h"
#include "src/settings/app_settings.h"
#include "tests/support/temp_folder_win32.h"
#include "ui/settings_window.h"

namespace vexilo::testing {

// No network here: the translators talk to a port nobody listens on.
inline RunAppOptions offline_options(const TempFolder& folder)
{
    RunAppOptions options;
    options.settings_path = folder.file();
    options.endpoints.google_base_url = "http://127.0.0.1:9";
    return options;
}

// A slider drag's step: the slider moves its own value, then raises its callback.
inline void move_panel_width_slider(const SettingsWindow& window, float width)
{
    window.set_panel_width(width);
    window.inner().overlay_width_changed.call(width);
}

// The settings file as the program would load it; the defaults (and a failure) when it cannot be read.
inline AppSettings saved_settings(const TempFolder& folder)
{
    Result<AppSettings> loaded = AppSettings::load(folder.file());
    EXPECT_TRUE(loaded) << loaded.error().to_string();
    return loaded.value_or(AppSettings {});
}

// The tray icon's hidden top-level window of this process.
inline HWND tray_window()
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"VexiloTrayWindow", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == GetCurrentProcessId())
            return window;
    }
    return nullptr;
}

} // namespace vexilo::testing
