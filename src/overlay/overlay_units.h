#pragma once
// Logical and physical pixels of the overlay. A logical length becomes physical with
// ceil(max(v, 1) * max(scale, 0.1)) + 2 and goes back through the inverse rule, so that the round trip gives
// the logical length back at the usual scales. Every conversion saturates; nothing overflows on absurd
// input. Pure; any thread.

#include <cstdint>

#include "src/model/screen_rect.h"

namespace vexilo {

// ceil(max(v, 1) * max(scale, 0.1)) + 2, saturating; a NaN scale counts as the floor 0.1.
std::int32_t to_physical(std::int32_t logical, float scale);

// floor(max(p - 2, 1) / max(scale, 0.1)), at least 1, saturating.
std::int32_t to_logical(std::int32_t physical, float scale);

// Width and height of a rectangle that cannot overflow, and emptiness judged by them.
std::int32_t saturating_width(const ScreenRect& rect);
std::int32_t saturating_height(const ScreenRect& rect);
bool is_empty_rect(const ScreenRect& rect);

// (0, 0, to_logical(width), to_logical(height)) of a physical work area; the empty rectangle for an empty
// work area.
ScreenRect logical_work_area(const ScreenRect& work, float scale);

// clamp(value, low, max(high, low)): a position held inside [low, high], the low edge winning when the
// range is inverted.
std::int32_t clamp_to_edge(std::int32_t value, std::int32_t low, std::int32_t high);

} // namespace vexilo
