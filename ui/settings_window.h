#pragma once
// SettingsWindow: the public handle of the settings window, the frameless 980 x 590 window with the settings
// page and the how-to-use page. The application creates it once, pushes the loaded settings through the
// setters, installs the callbacks, shows it, and reads the properties back after every edit. The
// properties and callbacks of the settings are made from the settings list (ui/settings/public_interface.h).
//
// Every public property is the very property of its control or of the window's root: get_enable_overlay
// reads the switch's checked, set_panel_width moves the slider, get_test_text reads the test field. Nothing
// is copied or kept in step, and no accessor clamps or touches another property. A setter writes through
// the property system: it replaces the control's initial binding for good and notifies only on a change; it
// never raises a callback. Each callback setter replaces the handler installed before; a callback without a
// handler does nothing when raised.
//
// Copies of the handle share one window, which lives until the last handle goes. UI thread only; a weak
// handle may be kept on any thread but upgrades only on the thread that made it.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/core/component.h"
#include "toolkit/core/error.h"
#include "toolkit/core/window.h"
#include "ui/palette.h"
#include "ui/settings/public_interface.h"
#include "ui/settings/settings_window_inner.h"
#include "ui/public_window_handle.h"

namespace vexilo {

class SettingsWindow : public PublicWindowHandle<SettingsWindowInner> {
public:
    using PublicWindowHandle::PublicWindowHandle;

#define VEXILO_SETTING_ACCESSORS(member, type, name, kind, control)                                                    \
    type get_##name() const { return inner().VEXILO_SETTING_PROPERTY(kind, control).get(); }                           \
    void set_##name(type value) const { inner().VEXILO_SETTING_PROPERTY(kind, control).set(std::move(value)); }        \
    void on_##member##_changed(std::function<void(type)> handler) const                                                \
    {                                                                                                                  \
        inner().member##_changed.set_handler(std::move(handler));                                                      \
    }
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(VEXILO_SETTING_ACCESSORS, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef VEXILO_SETTING_ACCESSORS

#define VEXILO_SETTINGS_ROOT_ACCESSORS_get_set(type, name)                                                             \
    type get_##name() const { return inner().name.get(); }                                                             \
    void set_##name(type value) const { inner().name.set(std::move(value)); }
#define VEXILO_SETTINGS_ROOT_ACCESSORS_set_only(type, name)                                                            \
    void set_##name(type value) const { inner().name.set(std::move(value)); }
#define VEXILO_SETTINGS_ROOT_ACCESSORS(type, name, initial, accessors)                                                 \
    VEXILO_SETTINGS_ROOT_ACCESSORS_##accessors(type, name)
    VEXILO_SETTINGS_WINDOW_PROPERTIES(VEXILO_SETTINGS_ROOT_ACCESSORS)
#undef VEXILO_SETTINGS_ROOT_ACCESSORS
#undef VEXILO_SETTINGS_ROOT_ACCESSORS_set_only
#undef VEXILO_SETTINGS_ROOT_ACCESSORS_get_set

#define VEXILO_SETTINGS_CALLBACK_SETTER(name, signature)                                                               \
    void on_##name(std::function<signature> handler) const { inner().name.set_handler(std::move(handler)); }
    VEXILO_SETTINGS_WINDOW_CALLBACKS(VEXILO_SETTINGS_CALLBACK_SETTER)
#undef VEXILO_SETTINGS_CALLBACK_SETTER
};

using SettingsWindowWeak = PublicWindowWeak<SettingsWindow>;

// Builds the window (not shown yet) with its own globals and palette, every item and value, its native
// window and its timer trackers; the toolkit's error when there is no backend or the native window cannot
// be made.
toolkit::PlatformResult<SettingsWindow> settings_window_new();

// settings_window_show, settings_window_get_window, settings_window_as_weak, settings_window_upgrade and
// settings_window_global_palette: the handle operations of public_window_handle.h.
VEXILO_PUBLIC_WINDOW_OPERATIONS(settings_window, SettingsWindow)

// Runs `action` once when the window goes (its last handle is released), before any of its properties do.
// An exception from the action is dropped.
void settings_window_when_gone(const SettingsWindow& window, std::function<void()> action);

} // namespace vexilo
