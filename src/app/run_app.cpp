/*
 * Returns a normalised copy and leaves the loaded settings unchanged.
 */
#include "src/app/run_app.h"

namespace vexilo {

AppSettings startup_values(const AppSettings& loaded) { return loaded.normalized(); }

} // namespace vexilo
