#pragma once
// The boundary half of error handling: where an exception must not pass (a thread's body, a cycle whose
// failure becomes a status text), the exception being handled becomes an Error value.

#include "src/base/error.h"

namespace vexilo {

// Call inside a catch block only. The exception's what() for a standard exception, else
// "unknown exception"; the caller adds its own "failed to ..." context.
Error caught_exception_error();

} // namespace vexilo
