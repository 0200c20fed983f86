#pragma once
// The report of an error that ends start-up, and the process's exit code. The report's first line is
// "Error: " and the outermost context text; when the error has causes, a blank line, "Caused by:" and
// each cause on an indented line follow. Pure; main thread.

#include <ostream>
#include <string>

#include "src/base/error.h"

namespace vexilo {

std::string error_report(const Error& error);

// 0 for success; otherwise writes the report to `out` and gives 1.
int exit_code_for(const Status& result, std::ostream& out);

} // namespace vexilo
