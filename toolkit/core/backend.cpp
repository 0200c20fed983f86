#include "toolkit/core/backend.h"

namespace toolkit {

namespace {
thread_local Backend* t_backend = nullptr;
}

void set_backend(Backend* backend) { t_backend = backend; }

PlatformResult<Backend*> require_backend()
{
    if (!t_backend)
        return platform_error("no toolkit backend");
    return t_backend;
}

} // namespace toolkit
