#include "src/app/translation/panel_text.h"

#include "src/base/utf.h"

namespace vexilo {

std::string cap_panel_text(std::string text)
{
    // Every code point takes at least one byte: a text of this many bytes or fewer fits.
    if (text.size() <= panel_text_max_chars)
        return text;
    std::size_t at = 0;
    for (std::size_t count = 0; count < panel_text_max_chars && at < text.size(); ++count)
        next_code_point(text, at);
    if (at >= text.size())
        return text;
    text.resize(at);
    text += "...";
    return text;
}

} // namespace vexilo
