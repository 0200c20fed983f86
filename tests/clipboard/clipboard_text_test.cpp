#include "src/clipboard/clipboard_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "src/base/utf.h"
#include "src/model/capture_text_rules.h"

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

// A selection may run to megabytes: only its beginning is decoded, and the capture made of it is the
// one the whole text would give.
TEST(ClipboardText, OfALongTextDecodesOnlyWhatTheCaptureKeeps)
{
    const auto repeat = [](std::u16string_view piece, std::size_t times) {
        std::u16string out;
        for (std::size_t i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    struct LongCase {
        const char* name;
        std::u16string units;
        std::size_t decoded_chars; // code points of the decoded beginning
    };
    const LongCase cases[] = {
        { "220 letters as they are", repeat(u"a", 220), 220 },
        { "221 letters as they are", repeat(u"a", 221), 221 },
        { "a text without spaces", repeat(u"a", 20000), 221 },
        { "words", repeat(u"word ", 20000), 276 },
        { "CJK", repeat(u"\u6f22", 20000), 221 },
        { "surrogate pairs", repeat(u"\U00020000", 20000), 221 },
        { "invisible characters and unpaired surrogates are not counted",
          repeat(std::u16string(u"\u200B\uFEFFa") + char16_t(0xDC00), 1000), 883 },
        { "long runs of white space are not counted", repeat(std::u16string(300, u' ') + u"a", 300), 66221 },
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> decoded = decode_clipboard_text(c.units);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(code_point_count(*decoded), c.decoded_chars);
        EXPECT_TRUE(normalize_capture_text(*decoded) == normalize_capture_text(utf16_to_utf8(c.units)));
    }
}

} // namespace
} // namespace vexilo
