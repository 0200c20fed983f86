#pragma once
// The settings window's fixed size: 980 by 590 logical pixels at the window's scale factor, plus the 2
// pixel border. Pure arithmetic here; apply_settings_window_size (settings_handlers.h) sets it.

#include <cstdint>

namespace vexilo {

inline constexpr std::int32_t settings_window_logical_width = 980;
inline constexpr std::int32_t settings_window_logical_height = 590;

// max(ceil(max(n, 1) * scale), 1) as an unsigned 32-bit length (saturating), plus 2.
std::uint32_t scaled_window_side(std::int32_t n, float scale);

// The scale the size is computed at: at least 0.1; a scale that is not a finite number counts as 1.
float settings_window_scale(float scale);

} // namespace vexilo
