#pragma once
// The platform backend: makes window adapters and owns the event loop. One backend per UI thread is
// installed by the program (Win32) or a test (headless); the toolkit asks for it when a window is made.

#include <memory>

#include "toolkit/core/error.h"

namespace toolkit {

class EventLoop;
class WindowAdapter;

class Backend {
public:
    virtual ~Backend() = default;
    virtual PlatformResult<std::shared_ptr<WindowAdapter>> create_window_adapter() = 0;
    virtual EventLoop& event_loop() = 0;
};

// Installs the current thread's backend (nullptr: none). The caller keeps it alive while installed.
void set_backend(Backend* backend);
// The current thread's backend, or the error "no toolkit backend".
PlatformResult<Backend*> require_backend();

} // namespace toolkit
