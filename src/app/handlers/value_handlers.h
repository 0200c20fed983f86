#pragma once
// The handlers of single values: each clamps its argument, stores it in its cell where a background thread
// needs it, writes the clamped value back where the control cannot show it, applies it to the overlay and
// saves. UI thread only.

#include <cstdint>
#include <string>

#include "src/app/handlers/handler_env.h"

namespace vexilo {

// Stores the switch; turning the overlay off hides a shown panel at once ("Overlay disabled").
void apply_overlay_enabled(const SharedHandlerEnv& env, bool enabled);
// Posted by apply_overlay_enabled: the hidden view on a live overlay.
void show_overlay_disabled(const HandlerEnv& env);

// Whole milliseconds of the delay clamped to its setting range.
void apply_hover_trigger_delay(const HandlerEnv& env, float seconds);
void apply_overlay_line_limit(const HandlerEnv& env, std::int32_t limit);
void apply_overlay_unlimited_lines_enabled(const HandlerEnv& env, bool enabled);
void apply_overlay_stroke_enabled(const HandlerEnv& env, bool enabled);
void apply_target_language_index(const HandlerEnv& env, std::int32_t index);
// Shows a target language (an index already in range) and its name in the settings window.
void show_target_language(const SettingsWindow& settings, std::int32_t index);
void apply_translation_provider_index(const HandlerEnv& env, std::int32_t index);
void apply_ai_base_url(const HandlerEnv& env, const std::string& text);
void apply_ai_api_key(const HandlerEnv& env, const std::string& text);
void apply_settings_test_text(const HandlerEnv& env, const std::string& text);
void apply_overlay_panel_height(const HandlerEnv& env, float height);
void apply_accent_bar_height(const HandlerEnv& env, float thickness);
void apply_panel_radius(const HandlerEnv& env, float radius);
void apply_overlay_font_index(const HandlerEnv& env, std::int32_t index);

} // namespace vexilo
