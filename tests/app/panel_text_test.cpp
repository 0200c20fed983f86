// The cut of a translation to what the panel can show.

#include "src/app/translation/panel_text.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST(CapPanelText, CutsAfterTheLimitInCodePoints)
{
    const std::size_t max = panel_text_max_chars;
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "short", "Hallo Welt", "Hallo Welt" },
        { "exactly the limit", std::string(max, 'a'), std::string(max, 'a') },
        { "one over", std::string(max + 1, 'a'), std::string(max, 'a') + "..." },
        { "two-byte letters count once", repeated("é", max), repeated("é", max) },
        { "two-byte letters over", repeated("é", max + 7), repeated("é", max) + "..." },
        { "four-byte characters are never split", "a" + repeated("😀", max), "a" + repeated("😀", max - 1) + "..." },
    };
    for (const Case& c : cases)
        EXPECT_EQ(cap_panel_text(c.text), c.expected) << c.name;
}

} // namespace
} // namespace vexilo
