#pragma once
// The switches that only store and save: each callback stores its argument in the cell of the same name
// and saves. One table row per switch, which the behaviour reset also walks for the defaults and the
// window's setters. UI thread only.

#include <array>
#include <functional>

#include "src/app/handlers/handler_env.h"
#include "src/settings/setting_set.h"

namespace vexilo {

struct StoredSwitch {
    SharedBool SharedSettings::*cell;
    bool AppSettings::*setting;
    SettingId id;
    // The callback setter that installs the switch's handler.
    void (SettingsWindow::*on_changed)(std::function<void(bool)>) const;
    // The window property that shows the switch.
    void (SettingsWindow::*set_shown)(bool) const;
};

// The rows of the settings list whose handler family is stored_switch, in the list's order.
#define VEXILO_STORED_SWITCH_stored_switch(member, cell, property)                                                     \
    StoredSwitch { &SharedSettings::VEXILO_CELL_NAME cell, &AppSettings::member, SettingId::member,                    \
                   &SettingsWindow::on_##member##_changed, &SettingsWindow::VEXILO_CAT(set_, VEXILO_FIRST property) },
#define VEXILO_STORED_SWITCH_own(...)
#define VEXILO_STORED_SWITCH_none(...)
#define VEXILO_CELL_NAME(kind, name) name
#define VEXILO_STORED_SWITCH(member, type, initial, file, rule, cell, worker, property, handler)                       \
    VEXILO_STORED_SWITCH_##handler(member, cell, property)
inline constexpr auto stored_switches = std::to_array<StoredSwitch>({ VEXILO_SETTINGS(VEXILO_STORED_SWITCH) });
#undef VEXILO_STORED_SWITCH
#undef VEXILO_CELL_NAME
#undef VEXILO_STORED_SWITCH_none
#undef VEXILO_STORED_SWITCH_own
#undef VEXILO_STORED_SWITCH_stored_switch

// Installs the handler of every row: store the argument in the row's cell, then save if open (the row's
// setting counts as changed).
void install_stored_switches(const SettingsWindow& window, const SharedHandlerEnv& env);

} // namespace vexilo
