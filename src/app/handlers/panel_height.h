#pragma once
// The handlers that change the panel's size, and update_overlay_size, which re-measures the automatic
// panel height after a layout setting changed: the settings window's "Panel height" slider and the
// overlay_panel_height cell get the new height, and a shown panel (not the dot) is resized and fitted
// into its work area. UI thread only.

#include <cstdint>

#include "src/app/handlers/handler_env.h"

namespace vexilo {

// `width` is a logical panel width (clamped to the setting's range here), `font_size` the text size to estimate with
// while the overlay has laid out nothing yet.
void update_overlay_size(const HandlerEnv& env, const SettingsWindow& settings, const OverlayWindow& overlay,
                         std::int32_t width, float font_size);

// its setting range; with the automatic height off the fixed height grows with a larger font (never shrinks).
void apply_translated_font_size(const HandlerEnv& env, float size);
// Rounded and clamped to the setting's range, written back into the slider.
void apply_overlay_width(const HandlerEnv& env, float width);
void apply_overlay_auto_height_enabled(const HandlerEnv& env, bool enabled);

} // namespace vexilo
