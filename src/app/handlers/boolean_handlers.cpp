/*
 * Installs one closure per table row; each keeps the environment alive and holds its row's cell
 * and setting id.
 */
#include "src/app/handlers/boolean_handlers.h"

namespace vexilo {

void install_stored_switches(const SettingsWindow& window, const SharedHandlerEnv& env)
{
    for (const StoredSwitch& row : stored_switches) {
        (window.*row.on_changed)([env, cell = env->cells().*row.cell, setting = row.id](bool enabled) {
            cell->store(enabled);
            env->save_if_open({ setting });
        });
    }
}

} // namespace vexilo
