#pragma once
// The rules every region of the settings window follows when it shows or compares a value:
// - number_text: how a number reads on screen (the line limit, the hover delay, the appearance readouts);
// - numbers_equal: when two numbers count as the same (a value against its default, a choice index, a
//   page number);
// - weight_for: how heavy a text is drawn while what it shows differs from its default.
// Portable and pure; any thread.

#include <string>

namespace vexilo::settings {

// Below 2^24 in magnitude the value is narrowed to a 32-bit float, else kept as a double; either way it
// is written as the shortest decimal that reads back as that value, in plain notation: never an exponent
// or digit grouping, no decimal point for a whole number, a minus sign only below zero (so -0 reads "0").
// 0.35f gives "0.35", 3 gives "3", 1e7 gives "10000000", -0.5 gives "-0.5". Not a number gives "NaN",
// the infinities "inf" and "-inf".
std::string number_text(double value);

// Both widened to 64-bit floats, equal when they differ by less than 0.000001; a float holding 0.35
// equals the constant 0.35. Not a number equals nothing.
bool numbers_equal(double a, double b);

// The two weights of a text that shows a setting: `plain` while the setting is at its default,
// `modified` otherwise.
struct WeightPair {
    int plain;
    int modified;
};

// Most captions and switch labels.
inline constexpr WeightPair caption_weights { 400, 700 };
// Most value readouts, and the translate section's captions.
inline constexpr WeightPair value_weights { 700, 800 };

constexpr int weight_for(bool modified, WeightPair weights) { return modified ? weights.modified : weights.plain; }

} // namespace vexilo::settings
