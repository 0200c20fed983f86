#include "src/base/caught_exception.h"

#include <exception>

namespace vexilo {

Error caught_exception_error()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return Error(error.what());
    } catch (...) {
        return Error("unknown exception");
    }
}

} // namespace vexilo
