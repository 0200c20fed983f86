/*
 * Pins the rules that classify UI Automation elements from control type ids, class names and
 * titles, match labels, gather selected text within a budget, and turn floating-point bounds into
 * integer screen rectangles. The text checks are free functions called on literals, some after
 * property_lower has trimmed and lowered the input. SelectionBudget is stateful: callers ask wants
 * before reading a range, then hand the text to add, and joined returns the result. Each test
 * builds its own budget, so no state passes between tests.
 */
#include "src/uia/uia_text_rules.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "src/uia/uia_ids.h"

namespace vexilo::uia {
namespace {

TEST(UiaTextRules, ScrollControlsByTypeOrClassWord)
{
    EXPECT_TRUE(is_scroll_control_type(ButtonControlTypeId));
    EXPECT_TRUE(is_scroll_control_type(ThumbControlTypeId));
    EXPECT_FALSE(is_scroll_control_type(EditControlTypeId));
    EXPECT_TRUE(has_scroll_word(*property_lower("  WindowsForms10.SCROLLBAR.app ")));
    EXPECT_TRUE(has_scroll_word("msctls_trackbar32"));
    EXPECT_FALSE(has_scroll_word("edit"));
}

TEST(UiaTextRules, BrowserWordsAndWebControlTypes)
{
    EXPECT_TRUE(has_browser_word(*property_lower("Chrome")));
    EXPECT_TRUE(has_browser_word("mozillawindowclass"));
    EXPECT_FALSE(has_browser_word("win32"));
    EXPECT_TRUE(is_web_control_type(DocumentControlTypeId));
    EXPECT_TRUE(is_web_control_type(TextControlTypeId));
    EXPECT_FALSE(is_web_control_type(50033)); // pane
}

TEST(UiaTextRules, WebTerminalInputByTheTokenOfItsClassList)
{
    struct Case {
        const char* class_name;
        bool terminal;
    };
    // The class must equal a whole whitespace-separated token, ignoring ASCII case; a longer token
    // that merely contains it, such as one with a trailing "s" or a "my-" prefix, does not count.
    const Case cases[] = {
        { "xterm-helper-textarea", true },
        { "inputarea monaco-mouse-cursor-text xterm-helper-textarea", true },
        { "\txterm-helper-textarea\n", true },
        { "XTERM-Helper-Textarea", true },
        { "xterm-helper-textareas", false },
        { "my-xterm-helper-textarea", false },
        { "xterm-helper", false },
        { "xterm", false },
        { "", false },
        { "ConsoleWindowClass", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(has_web_terminal_class(c.class_name), c.terminal) << '"' << c.class_name << '"';
}

TEST(UiaTextRules, PropertyLowerIsAbsentForBlankText)
{
    EXPECT_EQ(property_lower(" \t "), std::nullopt);
    EXPECT_EQ(property_lower(" DirectUI "), "directui");
}

TEST(UiaTextRules, DocumentEditorTitleInAnyLetterCase)
{
    EXPECT_TRUE(is_document_editor_title("Plan - GOOGLE DOCS"));
    // À and Ệ lie outside ASCII, so lowering only A to Z would leave them unchanged.
    EXPECT_TRUE(is_document_editor_title("Kế hoạch - GOOGLE TÀI LIỆU"));
    EXPECT_TRUE(is_document_editor_title("Plan - Google Documents - Firefox"));
    EXPECT_FALSE(is_document_editor_title("Docs - Notepad"));
    EXPECT_FALSE(is_document_editor_title(std::nullopt));
}

TEST(UiaTextRules, LabelMatchComparesNormalisedNameOrHelpText)
{
    EXPECT_TRUE(matches_label(" User  name ", std::string("User name"), std::nullopt));
    EXPECT_TRUE(matches_label("Type here", std::string("Field"), std::string("Type\nhere")));
    EXPECT_FALSE(matches_label("User", std::string("User name"), std::nullopt));
    // The zero-width space counts as blank, so this label normalises to nothing, and an empty
    // label must not match an empty name or help text.
    EXPECT_FALSE(matches_label(" \u200B", std::string(""), std::string("")));
}

TEST(SelectionBudget, ReadsAtMostEightRanges)
{
    SelectionBudget budget;
    int read = 0;
    // The bound of 10 exceeds the limit on purpose: wants(8) has to end the loop after indexes 0
    // to 7.
    for (int i = 0; i < 10 && budget.wants(i); ++i) {
        std::string text = "w";
        text += std::to_string(i);
        budget.add(text);
        ++read;
    }
    EXPECT_EQ(read, 8);
    EXPECT_EQ(budget.joined(), "w0\nw1\nw2\nw3\nw4\nw5\nw6\nw7");
}

TEST(SelectionBudget, SharesTwoThousandCharactersAndSkipsBlankRanges)
{
    SelectionBudget budget;
    ASSERT_TRUE(budget.wants(0));
    EXPECT_EQ(budget.remaining(), 2000);
    budget.add("  \n ");
    EXPECT_EQ(budget.remaining(), 2000);
    budget.add(std::string(1500, 'a'));
    ASSERT_TRUE(budget.wants(1));
    EXPECT_EQ(budget.remaining(), 500);
    budget.add(std::string(500, 'b'));
    EXPECT_FALSE(budget.wants(2));
    // The newline separator is not charged to the budget: 1500 + 500 uses up all 2000, yet the
    // joined text holds 2001 characters.
    EXPECT_EQ(budget.joined()->size(), 1500u + 1u + 500u);
}

TEST(SelectionBudget, OnlyBlankRangesGiveNothing)
{
    SelectionBudget budget;
    budget.add(" ");
    budget.add("\u200B\t");
    EXPECT_EQ(budget.joined(), std::nullopt);
}

TEST(RectFromDoubles, RoundsHalvesAwayFromZero)
{
    // Inputs are left, top, width and height, while make takes edges: 10.5 rounds to 11 and 20.4
    // to 20, giving a right edge of 31.
    EXPECT_EQ(rect_from_doubles(10.5, -10.5, 20.4, 5.5), ScreenRect::make(11, -11, 31, -5));
    EXPECT_EQ(rect_from_doubles(-10.5, 0, 1, 1), ScreenRect::make(-11, 0, -10, 1));
    EXPECT_EQ(rect_from_doubles(0, 0, 0.4, 10), std::nullopt);
    EXPECT_EQ(rect_from_doubles(std::nan(""), 0, 5, 5), ScreenRect::make(0, 0, 5, 5));
    EXPECT_EQ(rect_from_doubles(1e12, 0, 5, 5), std::nullopt) << "its right edge leaves the 32-bit range";
    // The left edge clamps to the 32-bit minimum before the width is added, so the rectangle keeps
    // its width of 5.
    EXPECT_EQ(
        rect_from_doubles(-1e12, 0, 5, 5),
        ScreenRect::make(std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::min() + 5, 5));
}

TEST(RectFromBoundingValues, FirstNonEmptyGroupOfFour)
{
    const std::vector<double> three = { 1, 2, 3 };
    EXPECT_EQ(rect_from_bounding_values(three), std::nullopt);
    const std::vector<double> eight = { 5, 5, 0, 10, 100, 200, 30, 40 };
    EXPECT_EQ(rect_from_bounding_values(eight), ScreenRect::make(100, 200, 130, 240));
    // Zero width rejects the first group, height -1 the second, and the trailing 9 is no full
    // group.
    const std::vector<double> empty_only = { 5, 5, 0, 10, 1, 1, 4, -1, 9 };
    EXPECT_EQ(rect_from_bounding_values(empty_only), std::nullopt);
}

} // namespace
} // namespace vexilo::uia
