#include "src/base/error.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

Result<int> parse_digit(char c)
{
    if (c < '0' || c > '9')
        return make_error(std::string("not a digit: ") + c);
    return c - '0';
}

Result<int> parse_two(const char* s)
{
    const int tens = VX_TRY_CONTEXT(parse_digit(s[0]), "failed to read the tens");
    const int ones = VX_TRY(parse_digit(s[1]));
    return tens * 10 + ones;
}

Status check_positive(int v)
{
    if (v <= 0)
        return make_error("not positive");
    return {};
}

Status check_all(int a, int b)
{
    VX_TRY(check_positive(a));
    VX_TRY_CONTEXT(check_positive(b), "failed to check b");
    return {};
}

TEST(Error, DisplaysOutermostContextFirstJoinedByColons)
{
    Error e("Access is denied. (os error 5)");
    e.context("failed to write C:\\settings.json").context("failed to save portable settings");
    EXPECT_EQ(e.to_string(),
              "failed to save portable settings: failed to write C:\\settings.json: Access is denied. (os error 5)");
    EXPECT_EQ(e.message(), "failed to save portable settings");
    EXPECT_EQ(e.chain().size(), 3u);
}

TEST(Error, TryPassesValuesAndReturnsErrorsWithContext)
{
    EXPECT_EQ(parse_two("42"), 42);
    EXPECT_EQ(parse_two("x2").error().to_string(), "failed to read the tens: not a digit: x");
    EXPECT_EQ(parse_two("4y").error().to_string(), "not a digit: y");
}

TEST(Error, TryWorksOnStatus)
{
    EXPECT_TRUE(check_all(1, 2));
    EXPECT_EQ(check_all(0, 2).error().to_string(), "not positive");
    EXPECT_EQ(check_all(1, 0).error().to_string(), "failed to check b: not positive");
}

TEST(Error, WithContextLeavesGoodResultsAlone)
{
    EXPECT_EQ(with_context(Result<int>(7), "failed to x"), 7);
    EXPECT_EQ(with_context(parse_digit('a'), "failed to x").error().to_string(), "failed to x: not a digit: a");
}

TEST(Error, CarriesTheSystemCode)
{
    const Error e = Error("cause").with_code(5);
    EXPECT_EQ(e.code(), 5);
    EXPECT_FALSE(Error("plain").code().has_value());
}

} // namespace
} // namespace vexilo
