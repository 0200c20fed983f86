#pragma once
// SettingsWindow: the public handle of the settings window, the frameless 980 x 590 window with the settings
// page and the how-to-use page. The application creates it once, pushes the loaded settings through the
// setters, installs the 45 callbacks, shows it, and reads the properties back after every edit.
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

namespace vexilo {

struct SettingsWindowWeak;

class SettingsWindow {
public:
#define VEXILO_SETTINGS_CONTROL_ACCESSORS(type, name, property, initial)                                               \
    type get_##name() const { return m_inner->property.get(); }                                                        \
    void set_##name(type value) const { m_inner->property.set(std::move(value)); }
    VEXILO_SETTINGS_CONTROL_PROPERTIES(VEXILO_SETTINGS_CONTROL_ACCESSORS)
#undef VEXILO_SETTINGS_CONTROL_ACCESSORS

#define VEXILO_SETTINGS_ROOT_ACCESSORS_get_set(type, name)                                                             \
    type get_##name() const { return m_inner->name.get(); }                                                            \
    void set_##name(type value) const { m_inner->name.set(std::move(value)); }
#define VEXILO_SETTINGS_ROOT_ACCESSORS_set_only(type, name)                                                            \
    void set_##name(type value) const { m_inner->name.set(std::move(value)); }
#define VEXILO_SETTINGS_ROOT_ACCESSORS(type, name, initial, accessors)                                                 \
    VEXILO_SETTINGS_ROOT_ACCESSORS_##accessors(type, name)
    VEXILO_SETTINGS_ROOT_PROPERTIES(VEXILO_SETTINGS_ROOT_ACCESSORS)
#undef VEXILO_SETTINGS_ROOT_ACCESSORS
#undef VEXILO_SETTINGS_ROOT_ACCESSORS_set_only
#undef VEXILO_SETTINGS_ROOT_ACCESSORS_get_set

#define VEXILO_SETTINGS_CALLBACK_SETTER(name, signature)                                                               \
    void on_##name(std::function<signature> handler) const { m_inner->name.set_handler(std::move(handler)); }
    VEXILO_SETTINGS_CALLBACKS(VEXILO_SETTINGS_CALLBACK_SETTER)
#undef VEXILO_SETTINGS_CALLBACK_SETTER

    // The record, for tools and tests that inspect items.
    SettingsWindowInner& inner() const { return *m_inner; }
    const toolkit::ComponentRc& component() const { return m_component; }

private:
    friend toolkit::PlatformResult<SettingsWindow> settings_window_new();
    friend std::optional<SettingsWindow> settings_window_upgrade(const SettingsWindowWeak& weak);
    explicit SettingsWindow(toolkit::ComponentRc component);

    toolkit::ComponentRc m_component;
    SettingsWindowInner* m_inner;
};

// A weak handle of the settings window, tied to the thread that made it.
struct SettingsWindowWeak {
    toolkit::ComponentWeak component;
};

// Builds the window (not shown yet) with its own globals and palette, every item and value, its native window
// and its timer trackers. Fails with the toolkit's error when there is no backend or the native window cannot
// be made; whatever was built is released then.
toolkit::PlatformResult<SettingsWindow> settings_window_new();

// Shows the window; the toolkit's error when it cannot be shown.
toolkit::PlatformStatus settings_window_show(const SettingsWindow& window);

// The toolkit window object (size, position, scale factor, minimising, the native handle).
toolkit::Window& settings_window_get_window(const SettingsWindow& window);

SettingsWindowWeak settings_window_as_weak(const SettingsWindow& window);

// The window again, when it still exists and the call is made on the thread that made the weak handle.
std::optional<SettingsWindow> settings_window_upgrade(const SettingsWindowWeak& weak);

// This window's Palette instance, through which a theme's colours are applied.
Palette& settings_window_global_palette(const SettingsWindow& window);

// Runs `action` once when the window goes (its last handle is released), before any of its properties do.
// An exception from the action is dropped.
void settings_window_when_gone(const SettingsWindow& window, std::function<void()> action);

} // namespace vexilo
