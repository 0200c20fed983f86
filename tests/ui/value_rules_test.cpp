// The settings window's value rules: how a number reads, when two numbers are equal, and the weights of a
// text that shows a setting.

#include "ui/settings/value_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vexilo::settings {
namespace {

struct NumberCase {
    double value;
    const char* text;
};

TEST(NumberText, ReadsAsTheShortestPlainDecimalOfTheNarrowedValue)
{
    const NumberCase cases[] = {
        { 0.35f, "0.35" },
        { 560.01, "560.01" },
        { 3, "3" },
        { 1e7, "10000000" },
        { -0.5, "-0.5" },
        { 0.94f, "0.94" },
        { 0.35, "0.35" }, // a double is narrowed first: no 0.34999999999999998
        { 2, "2" },       // no "2.0"
        { 1.5, "1.5" },
        { 0, "0" },
        { -0.0, "0" },                                 // a minus sign only below zero
        { 1e-30, "0.000000000000000000000000000001" }, // no exponent, however small
        { 1e-50, "0" },                                // too small for a float
        { 123456, "123456" },                          // no digit grouping
        { 16777215, "16777215" },                      // the largest below 2^24
        { 16777216, "16777216" },                      // 2^24 and above keep the double
        { 16777217, "16777217" },                      // a float would have read 16777216
        { 1e20, "100000000000000000000" },
        { -123456789.25, "-123456789.25" },
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

TEST(NumberText, NotANumberAndTheInfinitiesReadAsWords)
{
    EXPECT_EQ(number_text(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(number_text(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(number_text(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(number_text(1e39), "1000000000000000000000000000000000000000"); // beyond a float: the double
}

TEST(NumbersEqual, CountAsEqualWithinAMillionth)
{
    struct Case {
        double a, b;
        bool equal;
    };
    const Case cases[] = {
        { 0.35f, 0.35, true }, // the float's 0.3499999940395355 is within the millionth
        { 0.94f, 0.94, true },
        { 560, 560, true },
        { 1, 1.0000009, true },
        { 1, 1.0000011, false },
        { 1, 0.9999989, false },
        { 0.1, 0.1000005, true },
        { 0, 1, false },
        { -1, 1, false },
        { std::nan(""), std::nan(""), false },
        { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(numbers_equal(c.a, c.b), c.equal) << c.a << " and " << c.b;
}

TEST(WeightFor, GivesTheHeavierWeightOfThePairWhileModified)
{
    EXPECT_EQ(weight_for(false, caption_weights), 400);
    EXPECT_EQ(weight_for(true, caption_weights), 700);
    EXPECT_EQ(weight_for(false, value_weights), 700);
    EXPECT_EQ(weight_for(true, value_weights), 800);
}

} // namespace
} // namespace vexilo::settings
