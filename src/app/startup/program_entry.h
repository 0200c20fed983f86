#pragma once
// The body of the program's entry function, with the run function as a parameter: per-monitor DPI
// awareness version 2 (a refusal is harmless and silent), the single-instance guard, the run function,
// and the guard closed again whatever the run function returned. A second instance (or any program
// holding the guard's port) ends at once with success: nothing is created and nothing printed. A failure
// is reported on standard error and, since a program started from Explorer has nowhere to show its
// standard error, to the user as well (a message box with the same text).
//
// Windows only (defined in program_entry_win32.cpp); the header is portable. Main thread, before any
// other thread of the program exists.

#include <functional>
#include <ostream>
#include <string>

#include "src/app/startup/single_instance_guard.h"
#include "src/base/error.h"

namespace vexilo {

using RunApp = std::function<Status()>;
// Shows the report of a failed start to the user; it may block until the user has read it.
using FailureNotice = std::function<void(const std::string& report)>;

// Success when another instance runs; the guard's error; else what run_app returned.
Status run_entry(const RunApp& run_app, const GuardAddress& guard_address = {});

// run_entry, then the exit code: 0 on success, else 1 after writing the "Error: " report to `report` and
// handing the same text to `notice` (when given). An exception escaping the run function counts as the
// error "failed to run Vexilo".
int program_main(const RunApp& run_app, std::ostream& report, const GuardAddress& guard_address = {},
                 const FailureNotice& notice = {});

// The program's notice: a message box, "Vexilo" in its title bar, with the report and an OK button.
void show_failure_message_box(const std::string& report);

} // namespace vexilo
