#pragma once
// UTF-8 / UTF-16 conversion, and the wide strings of Windows as UTF-16.
//
// Conversions never fail: an ill-formed sequence (invalid UTF-8, an unpaired surrogate) becomes
// U+FFFD, one per maximal ill-formed subpart as the Unicode standard recommends.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

bool is_valid_utf8(std::string_view text);

// Decodes the code point that starts at text[i] and moves i past it; an ill-formed subpart gives U+FFFD and
// i moves past that subpart. i must be below text.size().
char32_t next_code_point(std::string_view text, std::size_t& i);

// Appends one code point as UTF-8.
void append_utf8(std::string& out, char32_t c);

#if defined(_WIN32)
// wchar_t is a UTF-16 code unit on Windows, but another type than char16_t: the units are copied one by
// one, never read through a pointer of the other type.
std::u16string utf16_units(std::wstring_view text);
std::wstring wide_units(std::u16string_view text);

inline std::wstring to_wide(std::string_view text) { return wide_units(utf8_to_utf16(text)); }
inline std::string from_wide(std::wstring_view text) { return utf16_to_utf8(utf16_units(text)); }
#endif

} // namespace platform
