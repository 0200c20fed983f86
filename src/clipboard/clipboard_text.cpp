#include "src/clipboard/clipboard_text.h"

#include "src/base/utf.h"
#include "src/model/capture_text_rules.h"

namespace vexilo {
namespace {

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Where the units that normalisation can keep end: just after the first character beyond the
// capture_text_max_chars it keeps, which only tells that the text is cut there. White space and
// invisible characters are not counted; an unpaired surrogate decodes to U+FFFD, which is invisible.
std::size_t kept_units_end(std::u16string_view units)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (is_high_surrogate(units[i]) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
            ++i;
        } else if (is_high_surrogate(units[i]) || is_low_surrogate(units[i])) {
            continue;
        }
        if (!is_unicode_whitespace(c) && !is_invisible_char(c) && ++kept > capture_text_max_chars)
            return i + 1;
    }
    return units.size();
}

} // namespace

std::optional<std::string> decode_clipboard_text(std::u16string_view units)
{
    if (const auto end = units.find(u'\0'); end != std::u16string_view::npos)
        units = units.substr(0, end);
    units = units.substr(0, kept_units_end(units));
    const std::string text = utf16_to_utf8(units);
    const std::string_view trimmed = trim_unicode_whitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

} // namespace vexilo
