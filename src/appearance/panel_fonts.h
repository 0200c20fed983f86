#pragma once
// The four font choices for the overlay panel's translated text. Indices are clamped to 0..3 by every
// lookup. Pure lookups into a constant table; any thread.

#include <cstdint>
#include <string_view>

namespace vexilo {

inline constexpr std::int32_t overlay_font_count = 4;

std::int32_t clamp_overlay_font_index(std::int32_t index);

// The choice's label in the settings window: "Default", "Segoe", "Mono" or "Serif".
std::string_view overlay_font_label(std::int32_t index);

// The font family the panel uses; empty for "Default", which leaves the toolkit's own font.
std::string_view overlay_font_family(std::int32_t index);

} // namespace vexilo
