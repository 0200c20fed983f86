#pragma once
// The settings window's public properties and callbacks. Those that show a setting come from the settings
// list (src/settings/settings_list.h), one row each; the few that show none are listed here.
//
// A row whose window column names a property gives the window, with nothing written elsewhere:
// - the property: the handle's get_NAME and set_NAME, on a root property of the record (kind root) or on
//   the control's own property (a switch's checked, a slider's value, a field's text);
// - for a control kind, the control itself, a member of the record named as the row says;
// - the callback MEMBER_changed, with the handle's on_MEMBER_changed, which the control raises with the
//   new value on every change by the user (a root property's buttons raise it in their region);
// - the start value, the setting's default in record_defaults (setting_defaults.h): a plain value on a
//   root property, a binding to the constant on a control's, which the first write replaces.
//
// VEXILO_SETTING_WINDOW(macro, row...): for one row as VEXILO_SETTINGS hands it, macro(member, type, name,
// kind, control) when the row has a window property, else nothing. `control` is the record's member that
// holds the property (the root property itself for kind root); VEXILO_SETTING_PROPERTY(kind, control) is
// the property's path inside SettingsWindowInner and VEXILO_SETTING_MEMBER_TYPE(kind, type) the member's
// type. A layer expands the list with a row macro of its own:
//
//     #define ROW(...) VEXILO_SETTING_WINDOW(EACH, __VA_ARGS__)
//     VEXILO_SETTINGS(ROW)
//
// VEXILO_SETTINGS_WINDOW_PROPERTIES(X): X(type, name, initial, accessors) for each public property of the
// window's root record that shows no setting; `accessors` is get_set or set_only.
//
// VEXILO_SETTINGS_WINDOW_CALLBACKS(X): X(name, signature) for each public callback that no setting raises.
// The handle's setter is on_NAME.

#include <string>

#include "src/settings/app_settings.h"
#include "src/settings/settings_list.h"

#define VEXILO_SETTING_WINDOW(macro, member, type, initial, file, rule, cell, worker, window, ...)                     \
    VEXILO_WITH(VEXILO_SETTING_WINDOW_I, window, macro, member, type)
#define VEXILO_SETTING_WINDOW_I(macro, member, type, name, kind, ...)                                                  \
    macro(member, type, name, kind, VEXILO_SETTING_CONTROL_##kind(name __VA_OPT__(, ) __VA_ARGS__))

// The kinds of the window column: the member that holds the property, its type and the property's path.
#define VEXILO_SETTING_CONTROL_root(name) name
#define VEXILO_SETTING_CONTROL_toggle(name, control) control
#define VEXILO_SETTING_CONTROL_slider(name, control) control
#define VEXILO_SETTING_CONTROL_field(name, control) control
#define VEXILO_SETTING_CONTROL_test_field(name, control) control

#define VEXILO_SETTING_MEMBER_TYPE(kind, type) VEXILO_SETTING_MEMBER_TYPE_##kind(type)
#define VEXILO_SETTING_MEMBER_TYPE_root(type) toolkit::Property<type>
#define VEXILO_SETTING_MEMBER_TYPE_toggle(type) ToggleSwitch
#define VEXILO_SETTING_MEMBER_TYPE_slider(type) ValueSlider
#define VEXILO_SETTING_MEMBER_TYPE_field(type) LabeledField
#define VEXILO_SETTING_MEMBER_TYPE_test_field(type) TestInput

#define VEXILO_SETTING_PROPERTY(kind, control) control VEXILO_SETTING_PART_##kind
#define VEXILO_SETTING_PART_root
#define VEXILO_SETTING_PART_toggle .checked
#define VEXILO_SETTING_PART_slider .value
#define VEXILO_SETTING_PART_field .text
#define VEXILO_SETTING_PART_test_field .text

#define VEXILO_SETTINGS_WINDOW_PROPERTIES(X)                                                                           \
    X(std::string, selected_language_name, "English", get_set)                                                         \
    X(int, language_count, 1, set_only)                                                                                \
    X(std::string, selected_theme_name, "Default Light", set_only)                                                     \
    X(std::string, selected_font_name, "Default", set_only)

#define VEXILO_SETTINGS_WINDOW_CALLBACKS(X)                                                                            \
    X(close_requested, void())                                                                                         \
    X(minimize_requested, void())                                                                                      \
    X(quit_requested, void())                                                                                          \
    X(reset_appearance_defaults, void())                                                                               \
    X(reset_behaviour_defaults, void())                                                                                \
    X(reset_translation_defaults, void())                                                                              \
    X(title_bar_drag_ended, void())                                                                                    \
    X(title_bar_drag_moved, void())                                                                                    \
    X(title_bar_drag_started, void())
