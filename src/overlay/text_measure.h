#pragma once
// How tall a text wraps in the overlay panel's font, asked of the system. Heights, widths and the font size
// are logical pixels (the font size is the font's pixel height). Any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace vexilo {

// A text measurer: text, width, capped, line cap, font size, font family, bold; the wrapped height, or none
// when the system cannot measure. Placement code takes one of these so that it stays free of the OS.
using TextMeasurer = std::function<std::optional<std::int32_t>(std::string_view text, std::int32_t width, bool capped,
                                                               std::int32_t line_cap, float font_size,
                                                               std::string_view font_family, bool bold)>;

#if defined(_WIN32)
// Lays the text out with GDI's word-break rules in a memory device context, with the font of that family
// (trimmed; "Segoe UI" when blank), pixel height and weight (700 bold, else 400). Width 0 or below counts
// as 1. When capped the height is at most line_cap lines (a cap below 1 is one line); it is never below one
// line. None when the device context or the font cannot be created.
std::optional<std::int32_t> measure_text_height(std::string_view text, std::int32_t width, bool capped,
                                                std::int32_t line_cap, float font_size, std::string_view font_family,
                                                bool bold);
#endif

} // namespace vexilo
