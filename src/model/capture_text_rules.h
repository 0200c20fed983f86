#pragma once
// Pure text functions for captured text: the one normaliser every captured text passes through, the test
// for a usable text, and the cutting of a text down to the sentence around a place in it.
//
// Texts are UTF-8. Character counts and positions are counts of Unicode code points; the position
// functions take the text as code points. Nothing here fails or keeps state; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexilo {

// A normalised text keeps at most this many characters, then "..." follows.
inline constexpr std::size_t capture_text_max_chars = 220;

// Zero-width characters, the object replacement and the replacement character.
bool is_invisible_char(char32_t c);
// Line feed, carriage return, . ! ? and their ideographic and full-width forms.
bool is_sentence_boundary(char32_t c);
bool is_line_break(char32_t c);

// Without invisible characters, white space runs collapsed to one space and trimmed, cut to 220
// characters plus "..." when longer.
std::string normalize_capture_text(std::string_view text);
// False for a text that normalises to nothing or is an editor's "not accessible" notice.
bool is_usable_text(std::string_view text);
// The text without white space and U+200B at either end.
std::string trim_capture_text(std::string_view text);

// Positions in `text` (code points) around `cursor` (0..text.size()).
std::size_t sentence_start(std::u32string_view text, std::size_t cursor);
std::size_t sentence_end(std::u32string_view text, std::size_t cursor);
std::optional<std::string> current_sentence(std::u32string_view text, std::size_t cursor);
std::optional<std::string> previous_sentence(std::u32string_view text, std::size_t cursor);

// The sentence at the place between `before` and `after`, or the last complete one before it.
std::optional<std::string> sentence_from_text(std::string_view before, std::string_view after);
// The normalised text up to and including its first sentence end.
std::string first_sentence(std::string_view text);

// UTF-8 to code points (ill-formed input becomes U+FFFD) and back.
std::u32string to_code_points(std::string_view text);
std::string from_code_points(std::u32string_view text);
std::size_t code_point_count(std::string_view text);

} // namespace vexilo
