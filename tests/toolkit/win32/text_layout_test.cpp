// The GDI+ text layout: measuring agrees with itself across wrapping, carets and hit offsets line up,
// numeric weights change the font, and a missing family falls back to an installed one.

#include <gtest/gtest.h>

#include "toolkit/win32/backend.h"
#include "toolkit/win32/gdiplus_text.h"

namespace toolkit {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    win32::Win32Backend backend;
    win32::GdiplusTextLayout layout { backend.fonts() };
    FontRequest font { "Segoe UI", 16, 400, false };
};

TEST_F(TextLayoutTest, MissingFamilyFallsBackToAnInstalledOne)
{
    std::wstring family = backend.fonts().resolve_family("No Such Family Anywhere");
    EXPECT_FALSE(family.empty());
    EXPECT_NE(family, L"No Such Family Anywhere");
    Gdiplus::FontFamily installed(family.c_str());
    EXPECT_TRUE(installed.IsAvailable());
    LogicalSize size = layout.measure("Hello", FontRequest { "No Such Family Anywhere", 16, 400, false }, std::nullopt);
    EXPECT_GT(size.width, 10);
}

TEST_F(TextLayoutTest, WrappingAddsLinesAndLongerTextIsWider)
{
    LogicalSize one = layout.measure("alpha beta gamma delta", font, std::nullopt);
    LogicalSize shorter = layout.measure("alpha beta", font, std::nullopt);
    EXPECT_GT(one.width, shorter.width);
    EXPECT_GE(one.height, 16);
    LogicalSize wrapped = layout.measure("alpha beta gamma delta", font, one.width / 2);
    EXPECT_LE(wrapped.width, one.width / 2 + 1);
    EXPECT_GE(wrapped.height, one.height * 1.8f);
    EXPECT_GT(layout.measure("", font, std::nullopt).height, 0); // an empty text still has a line
}

TEST_F(TextLayoutTest, BoldMeasuresWiderThanLight)
{
    std::string text = "Measured weight";
    float regular = layout.measure(text, font, std::nullopt).width;
    float bold = layout.measure(text, FontRequest { "Segoe UI", 16, 800, false }, std::nullopt).width;
    EXPECT_GT(bold, regular);
}

TEST_F(TextLayoutTest, CaretsAndOffsetsLineUp)
{
    std::string text = "ab\xc3\xa9z"; // a two-byte character inside
    LogicalSize size = layout.measure(text, font, std::nullopt);
    LogicalRect start = layout.caret_rect(text, font, std::nullopt, 0);
    LogicalRect end = layout.caret_rect(text, font, std::nullopt, text.size());
    EXPECT_NEAR(start.x, 0, 3);
    EXPECT_NEAR(end.x, size.width, 4);
    EXPECT_GT(end.height, 10);
    for (std::size_t offset : { std::size_t(1), std::size_t(2), std::size_t(4) }) {
        LogicalRect caret = layout.caret_rect(text, font, std::nullopt, offset);
        EXPECT_EQ(layout.offset_at(text, font, std::nullopt, { caret.x + 0.5f, caret.y + 2 }), offset) << offset;
    }
    EXPECT_EQ(layout.offset_at(text, font, std::nullopt, { -5, 2 }), 0u);
    EXPECT_EQ(layout.offset_at(text, font, std::nullopt, { size.width + 50, 2 }), text.size());

    // Wrapped: the caret of the second word sits on the second line.
    std::string words = "alpha beta";
    float width = layout.measure("alpha ", font, std::nullopt).width + 2;
    LogicalRect second = layout.caret_rect(words, font, width, 6);
    EXPECT_GT(second.y, 5);
    EXPECT_NEAR(second.x, 0, 3);
    EXPECT_EQ(layout.offset_at(words, font, width, { 1, second.y + 2 }), 6u);
}

} // namespace
} // namespace toolkit
