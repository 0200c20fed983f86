#include "ui/settings/setting_controls.h"

#include <string>
#include <utility>

#include "src/settings/setting_rules.h"
#include "ui/settings/setting_defaults.h"

namespace vexilo::settings {

namespace {

// Bound to the constant, so that the first write replaces the binding.
template <typename T>
void start_bound(toolkit::Property<T>& property, T initial)
{
    property.set_binding([initial] { return initial; });
}

template <typename T, typename Rule>
void set_up(toolkit::Property<T>& property, toolkit::Callback<void(T)>&, const T& initial, const Rule&)
{
    property.set(initial);
}

template <typename Rule>
void set_up(ToggleSwitch& toggle, toolkit::Callback<void(bool)>& changed, bool initial, const Rule&)
{
    start_bound(toggle.checked, initial);
    toggle.modified.set_binding([&checked = toggle.checked, initial] { return checked.get() != initial; });
    // The switch has flipped checked already: the callback gets the state the window now holds.
    toggle.toggled.set_handler([&changed](bool state) { changed.call(state); });
}

template <typename Rule>
void set_up(ValueSlider& slider, toolkit::Callback<void(float)>& changed, float initial, const Rule& range)
{
    start_bound(slider.value, initial);
    slider.minimum.set(range.low);
    slider.maximum.set(range.high);
    // Handed on as the slider gives it: neither rounded to what its row shows nor clamped.
    slider.changed.set_handler([&changed](float value) { changed.call(value); });
}

template <typename Rule>
void set_up(LabeledField& field, toolkit::Callback<void(std::string)>& changed, const std::string& initial, const Rule&)
{
    start_bound(field.text, initial);
    // The field's text is the window's property already: the callback only passes it on.
    auto pass_on = [&changed](std::string text) { changed.call(std::move(text)); };
    field.edited.set_handler(pass_on);
    field.accepted.set_handler(pass_on);
}

template <typename Rule>
void set_up(TestInput& input, toolkit::Callback<void(std::string)>& changed, const std::string& initial, const Rule&)
{
    start_bound(input.text, initial);
    // Hands on the field's whole text; the application writes it back and saves it.
    input.edited.set_handler([&changed](std::string text) { changed.call(std::move(text)); });
}

} // namespace

void set_up_setting_controls(SettingsWindowInner& window)
{
#define VEXILO_SET_UP_CONTROL(member, type, name, kind, control)                                                       \
    set_up(window.control, window.member##_changed, type(record_defaults.member), setting_rules::member);
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(VEXILO_SET_UP_CONTROL, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef VEXILO_SET_UP_CONTROL
}

} // namespace vexilo::settings
