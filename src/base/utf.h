#pragma once
// UTF-8 / UTF-16 conversion and Unicode white-space trimming.
//
// Conversions never fail: an ill-formed sequence (invalid UTF-8, an unpaired surrogate) becomes
// U+FFFD, one per maximal ill-formed subpart as the Unicode standard recommends.

#include <string>
#include <string_view>

namespace vexilo {

std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

bool is_valid_utf8(std::string_view text);

// Unicode's White_Space property.
bool is_unicode_whitespace(char32_t c);

// The text without Unicode white space at either end (UTF-8 in, a view into it out).
std::string_view trim_unicode_whitespace(std::string_view text);
std::u16string_view trim_unicode_whitespace(std::u16string_view text);

// Decodes the code point that starts at text[i] and moves i past it; an ill-formed subpart gives U+FFFD and
// i moves past that subpart. i must be below text.size().
char32_t next_code_point(std::string_view text, std::size_t& i);

// Appends one code point as UTF-8.
void append_utf8(std::string& out, char32_t c);

#if defined(_WIN32)
// wchar_t is UTF-16 on Windows.
inline std::wstring to_wide(std::string_view text)
{
    std::u16string u16 = utf8_to_utf16(text);
    return std::wstring(u16.begin(), u16.end());
}
inline std::string from_wide(std::wstring_view text)
{
    return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}
#endif

} // namespace vexilo
