#pragma once
// Pure arithmetic behind the Win32 window queries and DPI helpers, kept free of system headers so it is
// tested on every build. Stateless; any thread.

#include <cstdint>
#include <optional>

#include "src/model/screen_rect.h"

namespace vexilo {

// Logical pixels are 96 per inch: the scale is DPI / 96; a DPI of 0 means "unknown" and gives none.
std::optional<float> dpi_scale_from_dpi(std::uint32_t dpi);

// The size of a scroll bar from two system metrics: the first when it is positive, else the larger of
// the second and 16.
std::int32_t scrollbar_metric_from(std::int32_t first, std::int32_t second);

// Whether (x, y) lies in the right or bottom scroll-bar band of a client rectangle (screen coordinates,
// right and bottom exclusive). The bands are band_width wide and band_height high; a client area not
// more than twice a band in either direction has no bands.
bool on_scrollbar_band(const ScreenRect& client, std::int32_t x, std::int32_t y, std::int32_t band_width,
                       std::int32_t band_height);

// The lParam of a point message: the low 16 bits of x in bits 0-15, of y in bits 16-31, zero-extended.
std::uint64_t point_lparam(std::int32_t x, std::int32_t y);

} // namespace vexilo
