/*
 * Checks how far a text is shifted so that its caret stays in view, running a table of cases
 * through scroll_to_show_caret and calling the clamp directly.
 */
#include <gtest/gtest.h>

#include "toolkit/core/text_scroll.h"

namespace toolkit {
namespace {

struct ScrollCase {
    const char* what;
    float scroll, caret_x, text_width, field_width;
    float expected;
};

TEST(TextScroll, KeepsTheCaretInsideTheFieldWithTheLeastMovement)
{
    // A caret 1 px wide; a 50 px field.
    const ScrollCase cases[] = {
        { "text that fits never scrolls", 0, 40, 40, 50, 0 },
        { "a stale offset of a text that now fits is dropped", 30, 40, 40, 50, 0 },
        { "caret past the right edge: just far enough", 0, 75, 75, 50, 26 },
        { "caret visible: unchanged", 26, 50, 75, 50, 26 },
        { "caret left of the view: to the left edge", 26, 10, 75, 50, 10 },
        { "caret at the start", 26, 0, 75, 50, 0 },
        { "offset beyond the overflow is clamped", 80, 75, 75, 50, 26 },
        { "negative offset is clamped", -5, 0, 75, 50, 0 },
        { "a zero-width field still shows the caret's place", 0, 20, 75, 0, 20 + 1 },
    };
    for (const ScrollCase& c : cases)
        EXPECT_FLOAT_EQ(scroll_to_show_caret(c.scroll, c.caret_x, c.text_width, c.field_width, 1), c.expected)
            << c.what;
}

TEST(TextScroll, ClampLeavesRoomForTheCaretAfterTheText)
{
    // The upper limit is text width plus caret width minus field width, and not below zero. Here
    // 75 + 1 - 50 = 26, a 49 px text needs no scrolling, and a 50 px text that exactly fills the
    // field still scrolls by the caret's 1 px.
    EXPECT_FLOAT_EQ(clamp_text_scroll(100, 75, 50, 1), 26);
    EXPECT_FLOAT_EQ(clamp_text_scroll(10, 49, 50, 1), 0);
    EXPECT_FLOAT_EQ(clamp_text_scroll(10, 50, 50, 1), 1);
}

} // namespace
} // namespace toolkit
