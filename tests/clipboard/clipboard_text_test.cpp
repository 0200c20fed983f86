#include "src/clipboard/clipboard_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vexilo {
namespace {

struct TextCase {
    const char* name;
    std::u16string units;
    std::optional<std::string> text;
};

TEST(ClipboardText, DecodesUpToTheFirstNulAndTrims)
{
    const TextCase cases[] = {
        { "plain", u"hello", "hello" },
        { "trimmed", u" \t\r\n hello world \r\n\u00A0", "hello world" },
        { "cut at the first NUL", std::u16string(u"ab\0cd", 5), "ab" },
        { "NUL terminator", std::u16string(u"text\0", 5), "text" },
        { "white space only", u" \r\n\u3000", std::nullopt },
        { "empty", u"", std::nullopt },
        { "leading NUL", std::u16string(u"\0abc", 4), std::nullopt },
        { "unpaired surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b",
          "a\xEF\xBF\xBD"
          "b" },
        { "surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_clipboard_text(c.units), c.text) << c.name;
}

} // namespace
} // namespace vexilo
