// The AI (chat completions) answer's reader on arbitrary bytes: text, nothing or an error, never a
// crash; any text it gives is UTF-8, not blank and trimmed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/base/utf.h"
#include "src/translator/answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto answer = vexilo::parse_chat_answer(std::string_view(reinterpret_cast<const char*>(data), size));
    if (answer && *answer) {
        const std::string& text = **answer;
        if (!vexilo::is_valid_utf8(text) || text.empty() || vexilo::trim_unicode_whitespace(text).size() != text.size())
            std::abort();
    }
    return 0;
}
