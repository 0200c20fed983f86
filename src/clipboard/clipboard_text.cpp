#include "src/clipboard/clipboard_text.h"

#include "src/base/utf.h"

namespace vexilo {

std::optional<std::string> decode_clipboard_text(std::u16string_view units)
{
    if (const auto end = units.find(u'\0'); end != std::u16string_view::npos)
        units = units.substr(0, end);
    const std::string text = utf16_to_utf8(units);
    const std::string_view trimmed = trim_unicode_whitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

} // namespace vexilo
