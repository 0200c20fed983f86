#pragma once
// UTF-8 / UTF-16 conversion (platform/utf.h, under the program's names) and Unicode white-space trimming.

#include <string>
#include <string_view>

#include "platform/utf.h"

namespace vexilo {

using platform::append_utf8;
using platform::is_valid_utf8;
using platform::next_code_point;
using platform::utf16_to_utf8;
using platform::utf8_to_utf16;
#if defined(_WIN32)
using platform::from_wide;
using platform::to_wide;
using platform::utf16_units;
#endif

// Unicode's White_Space property.
bool is_unicode_whitespace(char32_t c);

// The text without Unicode white space at either end (UTF-8 in, a view into it out).
std::string_view trim_unicode_whitespace(std::string_view text);
std::u16string_view trim_unicode_whitespace(std::u16string_view text);

} // namespace vexilo
