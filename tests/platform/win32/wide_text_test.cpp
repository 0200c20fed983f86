// Windows' wide strings as UTF-16, unit by unit, in both directions.

#include "platform/utf.h"

#include <gtest/gtest.h>

namespace {

TEST(WideText, ConvertsEveryPlaneBothWays)
{
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z"; // a é 中 😀 z
    const std::wstring wide = platform::to_wide(text);
    EXPECT_EQ(wide, std::wstring(L"a\u00e9\u4e2d\xD83D\xDE00z"));
    EXPECT_EQ(platform::utf16_units(wide), u"a\u00e9\u4e2d\U0001F600z");
    EXPECT_EQ(platform::from_wide(wide), text);
}

TEST(WideText, UnpairedSurrogatesBecomeReplacementCharacters)
{
    const struct {
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        { std::wstring(L"a\xD800"), "a\xEF\xBF\xBD" },
        { std::wstring(L"\xDC00z"), "\xEF\xBF\xBDz" },
        { std::wstring(L"\xDBFF\xDBFF\xDFFF"), "\xEF\xBF\xBD\xF4\x8F\xBF\xBF" },
        { std::wstring(L"x\0y", 3), std::string("x\0y", 3) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::from_wide(c.wide), c.utf8);
}

} // namespace
