#include "src/base/utf.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

TEST(Utf, RoundTripsEveryPlane)
{
    const std::string text = "a\u00e9\u4e2d\U0001F600z";
    const std::u16string wide = utf8_to_utf16(text);
    EXPECT_EQ(wide, u"a\u00e9\u4e2d\U0001F600z");
    EXPECT_EQ(utf16_to_utf8(wide), text);
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharacters)
{
    const char16_t lone_high[] = { u'a', 0xD83D, u'b', 0 };
    const char16_t lone_low[] = { 0xDE00, 0 };
    const char16_t high_at_end[] = { u'x', 0xD83D, 0 };
    EXPECT_EQ(utf16_to_utf8(lone_high), "a\uFFFDb");
    EXPECT_EQ(utf16_to_utf8(lone_low), "\uFFFD");
    EXPECT_EQ(utf16_to_utf8(high_at_end), "x\uFFFD");
}

struct BadUtf8Case {
    const char* bytes;
    const char16_t* expected;
};

TEST(Utf, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart)
{
    const BadUtf8Case cases[] = {
        { "\x80", u"\uFFFD" },
        { "a\xC3", u"a\uFFFD" },                             // truncated two-byte sequence
        { "\xE2\x82z", u"\uFFFDz" },                         // truncated three-byte sequence is one subpart
        { "\xC0\xAF", u"\uFFFD\uFFFD" },                     // overlong form: each byte on its own
        { "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },           // encoded surrogate
        { "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" }, // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_to_utf16(c.bytes), c.expected) << c.bytes;
        EXPECT_FALSE(is_valid_utf8(c.bytes));
    }
    EXPECT_TRUE(is_valid_utf8("plain \u00e9 \U0001F600"));
}

TEST(Utf, TrimsUnicodeWhiteSpaceOnly)
{
    EXPECT_EQ(trim_unicode_whitespace(std::string_view(" \t\u00a0\u3000 hello world \u2029\n")), "hello world");
    EXPECT_EQ(trim_unicode_whitespace(std::string_view("   ")), "");
    EXPECT_EQ(trim_unicode_whitespace(std::string_view("")), "");
    // A zero-width space is not white space.
    EXPECT_EQ(trim_unicode_whitespace(std::string_view("\u200bx\u200b")), "\u200bx\u200b");
    EXPECT_EQ(trim_unicode_whitespace(std::u16string_view(u"\u2003 x y\u00a0")), u"x y");
    // Ill-formed bytes at the ends are kept.
    EXPECT_EQ(trim_unicode_whitespace(std::string_view(" \xE2\x80")), "\xE2\x80");
}

TEST(Utf, NextCodePointWalksScalarsAndSkipsIllFormedSubparts)
{
    const std::string_view text = "a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80\xE4\xB8!";
    std::size_t i = 0;
    std::u32string seen;
    while (i < text.size())
        seen += next_code_point(text, i);
    EXPECT_EQ(seen, std::u32string(U"a\u00E9\u4E00\U0001F600\uFFFD!"));
    EXPECT_EQ(i, text.size());
}

} // namespace
} // namespace vexilo
