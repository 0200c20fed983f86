#include "src/overlay/text_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/overlay/placement.h"

namespace vexilo {
namespace {

const std::string long_text =
    "The quick brown fox jumps over the lazy dog while the translator keeps the panel beside the text "
    "that the user is reading, wrapping every word that does not fit on the line any more.";

std::int32_t measure(std::string_view text, std::int32_t width, std::string_view family = "", bool bold = false,
                     float size = 15.0f)
{
    const std::optional<std::int32_t> height = measure_text_height(text, width, false, 0, size, family, bold);
    EXPECT_TRUE(height.has_value());
    return height.value_or(0);
}

std::int32_t line_height(float size = 15.0f, bool bold = false) { return measure("", 300, "", bold, size); }

TEST(TextMeasure, EmptyTextIsOneLine)
{
    EXPECT_GT(line_height(), 0);
    EXPECT_EQ(measure("a", 300), line_height());
}

TEST(TextMeasure, MoreTextWrapsTaller)
{
    const std::int32_t one_line = measure("Hello world", 300);
    EXPECT_EQ(one_line, line_height());
    const std::int32_t wrapped = measure(long_text, 300);
    EXPECT_GE(wrapped, 3 * one_line);
    EXPECT_GT(measure(long_text + " " + long_text, 300), wrapped);
    EXPECT_GT(measure(long_text, 150), wrapped); // narrower is taller
    EXPECT_EQ(measure("a\nb\nc", 300), 3 * one_line);
}

TEST(TextMeasure, CapHoldsTheHeightBetweenOneLineAndTheCap)
{
    const std::int32_t line = line_height();
    auto capped = [&](std::string_view text, std::int32_t cap) {
        return measure_text_height(text, 300, true, cap, 15.0f, "", false).value_or(-1);
    };
    EXPECT_EQ(capped(long_text, 2), 2 * line);
    EXPECT_EQ(capped(long_text, 0), line);
    EXPECT_EQ(capped(long_text, -7), line);
    EXPECT_EQ(capped(long_text, 1000), measure(long_text, 300));
    EXPECT_EQ(capped("", 3), line);
}

TEST(TextMeasure, BoldIsWiderSoItWrapsNoLessAndSometimesMore)
{
    bool taller_somewhere = false;
    for (std::int32_t width = 80; width <= 600; width += 10) {
        const std::int32_t regular = measure(long_text, width, "", false);
        const std::int32_t bold = measure(long_text, width, "", true);
        EXPECT_GE(bold, regular) << width;
        taller_somewhere = taller_somewhere || bold > regular;
    }
    EXPECT_TRUE(taller_somewhere);
}

TEST(TextMeasure, WidthBelowOneCountsAsOne)
{
    EXPECT_EQ(measure(long_text, 0), measure(long_text, 1));
    EXPECT_EQ(measure(long_text, -50), measure(long_text, 1));
}

TEST(TextMeasure, BlankFamilyMeasuresWithTheDefaultFace)
{
    EXPECT_EQ(measure(long_text, 300, "   "), measure(long_text, 300, "Segoe UI"));
    EXPECT_EQ(measure(long_text, 300, " Segoe UI\t"), measure(long_text, 300, "Segoe UI"));
    // A family the system lacks still measures, with whatever GDI maps it to.
    EXPECT_GT(measure(long_text, 300, "No Such Family 42"), 0);
}

TEST(TextMeasure, FontSizeSetsTheLineHeight)
{
    EXPECT_GT(line_height(30.0f), line_height(15.0f));
    EXPECT_GE(line_height(0.3f), 1); // a 1-pixel font
    EXPECT_GE(line_height(std::nanf("")), 1);
}

TEST(TextMeasure, WideTextMeasures)
{
    EXPECT_GE(measure("\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89 \xED\x95\x9C\xEA\xB8\x80", 300), line_height());
}

TEST(TextMeasure, PlacementSizesThePanelFromTheMeasuredText)
{
    PlacementSeams seams;
    seams.measure_text_height = measure_text_height;
    PanelLayout layout;
    layout.line_limit = 8;
    AnchorSnapshot anchor;
    anchor.target = ScreenRect::make(100, 100, 102, 124);
    anchor.work_area = ScreenRect::make(0, 0, 1920, 1040);
    const OverlayView short_view = place_panel(seams, anchor, layout, "", "Hello", false, 0, "");
    const OverlayView long_view = place_panel(seams, anchor, layout, "", long_text + " " + long_text, false, 0, "");
    EXPECT_EQ(short_view.height, 44);
    EXPECT_GT(long_view.height, short_view.height);
    layout.line_limit = 1;
    EXPECT_EQ(place_panel(seams, anchor, layout, "", long_text, false, 0, "").height, std::max(line_height() + 20, 44));
}

} // namespace
} // namespace vexilo
