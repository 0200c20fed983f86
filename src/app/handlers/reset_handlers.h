#pragma once
// The three "Reset to default" buttons: each puts the defaults of its section into the cells, the settings
// window and the overlay at once, and saves. UI thread only.

#include "src/app/handlers/handler_env.h"

namespace vexilo {

// "Overlay Function": the 21 behaviour settings.
void reset_behaviour_settings(const HandlerEnv& env);
// "Translate Setting": the target language, the engine and the AI endpoint and key.
void reset_translation_settings(const HandlerEnv& env);
// "Appearance": stroke, sizes, font size, theme, opacity, radius and overlay font.
void reset_appearance_settings(const HandlerEnv& env);

} // namespace vexilo
