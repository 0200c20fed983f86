// The Google answer's reader on arbitrary bytes: text, nothing or an error, never a crash, and any text it
// gives is UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/base/utf.h"
#include "src/translator/answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto answer = vexilo::parse_google_answer(std::string_view(reinterpret_cast<const char*>(data), size));
    if (answer && *answer && !vexilo::is_valid_utf8(**answer))
        std::abort();
    return 0;
}
