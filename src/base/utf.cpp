#include "src/base/utf.h"

#include <cstdint>

namespace vexilo {

bool is_unicode_whitespace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
        (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_whitespace(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        // An ill-formed subpart decodes as U+FFFD, which is not white space.
        std::size_t next = begin;
        const char32_t c = next_code_point(text, next);
        if (!is_unicode_whitespace(c))
            break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80 && end - start < 4)
            --start;
        std::size_t next = start;
        const char32_t c = next_code_point(text, next);
        if (next != end || !is_unicode_whitespace(c))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::u16string_view trim_unicode_whitespace(std::u16string_view text)
{
    // Every White_Space code point is in the BMP, so one unit is one character here.
    std::size_t begin = 0, end = text.size();
    while (begin < end && is_unicode_whitespace(text[begin]))
        ++begin;
    while (end > begin && is_unicode_whitespace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace vexilo
