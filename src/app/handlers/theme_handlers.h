#pragma once
// The theme and the panel opacity: picking a theme colours both windows and sets the panel opacity to the
// theme's own; an opacity change keeps the theme and only re-tints the panel background. UI thread only.

#include <cstdint>

#include "src/app/handlers/handler_env.h"

namespace vexilo {

void apply_theme_index(const HandlerEnv& env, std::int32_t index);
void apply_panel_opacity(const HandlerEnv& env, float opacity);

} // namespace vexilo
