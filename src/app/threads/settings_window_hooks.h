#pragma once
// What the background threads' UI-thread closures ask of the settings window, which only the run function
// knows. Each hook runs on the UI thread, inside a closure the event loop runs, and does nothing when the
// settings window is gone. An empty hook is skipped, so the threads also run without a settings window.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/overlay_window.h"

namespace vexilo {

struct SettingsWindowHooks {
    // Re-measures the automatic panel height for the overlay's current text: the settings window's panel
    // height and the overlay_panel_height cell get the new height, and a shown panel is resized. The
    // width is the overlay's panel width (whole logical pixels), the font size the overlay's.
    std::function<void(const OverlayWindow& overlay, std::int32_t width, float font_size)> update_overlay_size;
    // Writes the target language's name into the settings window (raises no callback), while the window
    // still shows that language: a name worked out before the user chose another one is dropped.
    std::function<void(std::int32_t language, const std::string& name)> set_selected_language_name;
    // After a triple Shift tap: writes the new state into the "Enable overlay" switch (raises no
    // callback) and saves the settings from the window.
    std::function<void(bool enabled)> set_enable_overlay_and_save;
};

} // namespace vexilo
