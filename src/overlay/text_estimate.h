#pragma once
// An estimate of how tall a text wraps in the overlay panel, from character classes alone: needs nothing
// from the system and allocates nothing. Used when the system cannot measure the text. Widths and units
// are logical pixels as floats; line counts and heights are i32 and every addition and the final
// multiplication saturate. Pure; any thread.
//
// Character classes, tested in this order: ASCII punctuation (0.55 of a unit), other ASCII (1.0), wide
// characters (CJK ideographs, extension A, kana, Hangul syllables: 1.7), everything else (1.08).

#include <cstdint>
#include <optional>
#include <string_view>

namespace vexilo {

// True for CJK unified ideographs, extension A, hiragana and katakana, and Hangul syllables.
bool is_wide_char(char32_t c);

// The width of one character: unit times its class's factor.
float char_width(char32_t c, float unit);

// The sum of char_width over the characters of a UTF-8 word.
float word_width(std::string_view word, float unit);

// The width of an ASCII letter: clamp(size, 10, 36) / 15 * 8, and 6 % more when bold.
float char_unit(float font_size, bool bold);

// One line's height for a font size: ceil(clamp(size, 10, 36) * 1.28).
std::int32_t fallback_line_height(float font_size);

// Lines of one line of text (no line feeds) wrapped at word boundaries to width; at least 1. A word longer
// than a line is cut across as many lines as it needs.
std::int32_t wrapped_line_count(std::string_view line, float width, float unit);

// Lines of a text (its line feeds start new lines) at width; at least 1.
std::int32_t estimate_line_count(std::string_view text, float width, float font_size, bool bold);

// estimate_line_count, held to the line cap when there is one, times fallback_line_height.
std::int32_t estimate_text_height(std::string_view text, float width, float font_size, bool bold,
                                  std::optional<std::int32_t> line_cap);

} // namespace vexilo
