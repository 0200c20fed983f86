// Vexilo's entry point: a GUI-subsystem program without a console of its own. Its standard error (the
// "Error: " report, settings file failures) goes wherever the starter's standard error goes; a failed
// start is shown in a message box as well, since from Explorer standard error goes nowhere.

#include <iostream>

#include "src/app/run_app.h"
#include "src/app/startup/process_exit.h"
#include "src/app/startup/program_entry.h"

int main()
{
    const int exit_code = vexilo::program_main(vexilo::run_app, std::cerr, {}, vexilo::show_failure_message_box);
    // The detached threads may still run: end without static destructors.
    vexilo::end_process(exit_code);
}
