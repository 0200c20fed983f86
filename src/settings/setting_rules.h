#pragma once
// setting_rules::NAME: the rule that brings setting NAME into its valid range, made from the rule column
// of the settings list (settings_list.h), so that each range is written once. A rule is called on a value
// (setting_rules::overlay_width(value)); a range rule also tells its bounds (.low, .high). Every rule
// keeps a NaN as it is. Pure; any thread.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "src/appearance/panel_fonts.h"
#include "src/appearance/themes.h"
#include "src/settings/settings_list.h"
#include "src/translator/languages/target_languages.h"

namespace vexilo {

// A translation provider index brought into range: 1 (the AI engine) stays, anything else is 0 (Google).
std::int32_t normalized_provider_index(std::int32_t index);

namespace setting_rule_kinds {

// The value as it is.
struct Kept {
    template <class T>
    T operator()(T value) const
    {
        return value;
    }
};

// Clamped to low..high.
template <class T>
struct Clamped {
    T low;
    T high;
    T operator()(T value) const { return std::clamp(value, low, high); }
};

// Rounded to whole units (halves away from zero), then clamped to low..high.
struct Whole {
    float low;
    float high;
    float operator()(float value) const { return std::clamp(std::round(value), low, high); }
};

// The value through a function of its own (an index into a table, for instance).
template <class T>
struct By {
    T (*rule)(T);
    T operator()(T value) const { return rule(value); }
};

inline constexpr Kept kept;
template <class T>
constexpr Clamped<T> clamped(T low, T high)
{
    return { low, high };
}
constexpr Whole whole(float low, float high) { return { low, high }; }
template <class T>
constexpr By<T> by(T (*rule)(T))
{
    return { rule };
}

} // namespace setting_rule_kinds

namespace setting_rules {
using namespace setting_rule_kinds;

#define VEXILO_SETTING_RULE(member, type, initial, file, rule, ...) inline constexpr auto member = rule;
VEXILO_SETTINGS(VEXILO_SETTING_RULE)
#undef VEXILO_SETTING_RULE

} // namespace setting_rules

} // namespace vexilo
