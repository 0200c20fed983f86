#include "ui/settings/value_rules.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace vexilo::settings {

namespace {

constexpr double float_limit = 16777216.0; // 2^24: every whole number below it is exact in a float

// The fewest significant digits that read back as `value`, written out without an exponent.
template <typename T>
std::string shortest_plain(T value)
{
    char buffer[64];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (written.ec != std::errc())
        return {};
    // "-d.ddde+XX": the sign, the digits and the exponent of the first digit.
    const std::string_view scientific(buffer, written.ptr);
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    std::string text;
    if (mantissa.front() == '-') {
        text = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'), scientific.data() + scientific.size(),
                    exponent);
    // Where the decimal point falls among the digits.
    const long point = long(exponent) + 1;
    const long count = long(digits.size());
    if (point <= 0)
        text += "0." + std::string(std::size_t(-point), '0') + digits;
    else if (point >= count)
        text += digits + std::string(std::size_t(point - count), '0');
    else
        text += digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
    return text;
}

} // namespace

std::string number_text(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return "0"; // no sign for negative zero
    if (std::fabs(value) < float_limit) {
        const float narrowed = static_cast<float>(value);
        // A value that narrows to zero has no sign either.
        return narrowed == 0 ? "0" : shortest_plain(narrowed);
    }
    return shortest_plain(value);
}

bool numbers_equal(double a, double b) { return std::fabs(a - b) < 0.000001; }

} // namespace vexilo::settings
