#pragma once
// The accessibility model: roles, string properties, actions. A platform bridge asks these per node
// through the item tree's operations; truth values are the strings "true" and "false".

#include <cstdint>
#include <string>

namespace toolkit {

enum class AccessibleRole : std::uint8_t {
    none,
    button,
    checkbox,
    combobox,
    list,
    slider,
    spinbox,
    tab,
    tab_list,
    text,
    table,
    tree,
    progress_indicator,
    text_input,
    switch_,
    list_item,
    image,
};

enum class AccessibleStringProperty : std::uint8_t {
    label,
    description,
    value,
    value_minimum,
    value_maximum,
    value_step,
    checkable,
    checked,
    enabled,
    read_only,
    placeholder_text,
    expandable,
    expanded,
};

enum class AccessibilityAction : std::uint8_t { default_action, increment, decrement, set_value, expand };

// A set of AccessibilityAction values.
struct SupportedAccessibilityActions {
    std::uint32_t bits = 0;
    bool contains(AccessibilityAction a) const { return bits & (1u << unsigned(a)); }
    SupportedAccessibilityActions& add(AccessibilityAction a)
    {
        bits |= 1u << unsigned(a);
        return *this;
    }
    bool empty() const { return bits == 0; }
    bool operator==(const SupportedAccessibilityActions&) const = default;
};

inline std::string accessible_bool(bool value) { return value ? "true" : "false"; }

} // namespace toolkit
