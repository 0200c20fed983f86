#include "src/overlay/text_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vexilo {
namespace {

std::string repeat(std::string_view piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST(TextEstimate, CharacterClassesHaveTheirFactors)
{
    const std::pair<char32_t, float> cases[] = {
        { U'!', 0.55f },  { U'/', 0.55f },  { U':', 0.55f },   { U'@', 0.55f },   { U'[', 0.55f },
        { U'`', 0.55f },  { U'{', 0.55f },  { U'~', 0.55f },   { U'a', 1.0f },    { U'0', 1.0f },
        { U' ', 1.0f },   { U'\t', 1.0f },  { 0x7F, 1.0f },    { 0x4E00, 1.7f },  { 0x9FFF, 1.7f },
        { 0x3400, 1.7f }, { 0x4DBF, 1.7f }, { 0x3040, 1.7f },  { 0x30FF, 1.7f },  { 0xAC00, 1.7f },
        { 0xD7AF, 1.7f }, { 0xE9, 1.08f },  { 0x4DC0, 1.08f }, { 0xD7B0, 1.08f }, { 0x1F600, 1.08f },
    };
    for (const auto& [c, factor] : cases)
        EXPECT_FLOAT_EQ(char_width(c, 10.0f), 10.0f * factor) << std::hex << static_cast<std::uint32_t>(c);
    EXPECT_TRUE(is_wide_char(0x3042));
    EXPECT_FALSE(is_wide_char(0x303F));
}

TEST(TextEstimate, UnitAndLineHeightFollowTheClampedSize)
{
    EXPECT_FLOAT_EQ(char_unit(15.0f, false), 8.0f);
    EXPECT_FLOAT_EQ(char_unit(15.0f, true), 8.48f);
    EXPECT_FLOAT_EQ(char_unit(3.0f, false), char_unit(10.0f, false));
    EXPECT_FLOAT_EQ(char_unit(100.0f, false), char_unit(36.0f, false));
    EXPECT_EQ(fallback_line_height(15.0f), 20);
    EXPECT_EQ(fallback_line_height(10.0f), 13);
    EXPECT_EQ(fallback_line_height(0.3f), 13);
    EXPECT_EQ(fallback_line_height(36.0f), 47);
    EXPECT_EQ(fallback_line_height(1e30f), 47);
    EXPECT_EQ(fallback_line_height(std::nanf("")), 13);
}

TEST(TextEstimate, WordWidthAddsItsCharacters)
{
    EXPECT_FLOAT_EQ(word_width("Hello", 8.0f), 40.0f);
    EXPECT_FLOAT_EQ(word_width("a,", 8.0f), 8.0f + 4.4f);
    EXPECT_FLOAT_EQ(word_width("\xE4\xB8\x80\xC3\xA9", 10.0f), 17.0f + 10.8f); // U+4E00 U+00E9
    EXPECT_FLOAT_EQ(word_width("", 8.0f), 0.0f);
}

TEST(TextEstimate, LineCountsOfTheWorkedValues)
{
    const std::string ideographs = repeat("\xE4\xB8\x80", 100); // 100 x U+4E00, 1360 wide
    struct Case {
        std::string text;
        float width;
        std::int32_t lines;
    };
    const Case cases[] = {
        { "Hello world", 540.0f, 1 },
        { ideographs, 540.0f, 3 },
        { "a\n\nb", 540.0f, 3 },
        { "     ", 540.0f, 1 },
        { "", 540.0f, 1 },
        { "a\n", 540.0f, 2 }, // the empty last line counts
        { " \n \n", 540.0f, 1 },
        // 40 + 8 + 40 = 88 fits 88 exactly; at 87 the second word wraps.
        { "Hello world", 88.0f, 1 },
        { "Hello world", 87.0f, 2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(estimate_line_count(c.text, c.width, 15.0f, false), c.lines) << c.text.size() << " " << c.width;
}

TEST(TextEstimate, WrapRestartsTheLineWithTheGapAlreadyTaken)
{
    // At unit 8 the words are 40, 80 and 8 wide. The second wraps and starts its line at 88 (80 plus the
    // gap), so at width 100 the third (88 + 8 + 8 = 104) wraps as well; had the line restarted at 80 it
    // would fit (96).
    EXPECT_EQ(wrapped_line_count("aaaaa bbbbbbbbbb c", 100.0f, 8.0f), 3);
    EXPECT_EQ(wrapped_line_count("aaaaa bbbbbbbbbb c", 104.0f, 8.0f), 2);
    EXPECT_EQ(wrapped_line_count("aaaaa bbbbbbbbbb c", 144.0f, 8.0f), 1);
}

TEST(TextEstimate, WordOfExactlyTwoLinesLeavesTheSecondLineFull)
{
    // Ten letters at unit 8 are 80 wide: two full lines at width 40; any next word starts a third.
    EXPECT_EQ(wrapped_line_count("aaaaaaaaaa", 40.0f, 8.0f), 2);
    EXPECT_EQ(wrapped_line_count("aaaaaaaaaa b", 40.0f, 8.0f), 3);
    // A longer word leaves its remainder on the last line, where a short word still fits.
    // 88 wide: 40 + 40 + 8; then a gap of 8 and a word of 24 still fit (40), one of 32 does not.
    EXPECT_EQ(wrapped_line_count("aaaaaaaaaaa bbb", 40.0f, 8.0f), 3);
    EXPECT_EQ(wrapped_line_count("aaaaaaaaaaa bbbb", 40.0f, 8.0f), 4);
}

TEST(TextEstimate, HeightIsLinesTimesLineHeightUnderTheCap)
{
    const std::string ideographs = repeat("\xE4\xB8\x80", 100);
    EXPECT_EQ(estimate_text_height(ideographs, 540.0f, 15.0f, false, std::nullopt), 60);
    EXPECT_EQ(estimate_text_height(ideographs, 540.0f, 15.0f, false, 2), 40);
    EXPECT_EQ(estimate_text_height(ideographs, 540.0f, 15.0f, false, 8), 60);
    EXPECT_EQ(estimate_text_height("", 540.0f, 15.0f, false, std::nullopt), 20);
    EXPECT_EQ(estimate_text_height(ideographs, 540.0f, 15.0f, false, 0), 20); // a cap below 1 is one line
}

TEST(TextEstimate, AbsurdWidthsNeitherOverflowNorHang)
{
    const std::string text = repeat("word ", 50);
    EXPECT_EQ(estimate_line_count(text, 1e30f, 15.0f, false), 1);
    EXPECT_GE(estimate_line_count(text, 0.0f, 15.0f, false), 1);
    EXPECT_GE(estimate_line_count(text, -5.0f, 15.0f, false), 1);
    EXPECT_GE(estimate_line_count(text, std::nanf(""), 15.0f, false), 1);
    // A word at a tiny width counts saturating lines; the height saturates too.
    EXPECT_EQ(estimate_line_count("ab", 1e-30f, 15.0f, false), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(estimate_text_height("ab\nab", 1e-30f, 15.0f, false, std::nullopt),
              std::numeric_limits<std::int32_t>::max());
}

TEST(TextEstimate, IllFormedUtf8CountsAsOtherCharacters)
{
    EXPECT_FLOAT_EQ(word_width("\xFF", 10.0f), 10.8f);
    EXPECT_EQ(estimate_line_count("\xFF\xFE \xC3", 540.0f, 15.0f, false), 1);
}

} // namespace
} // namespace vexilo
