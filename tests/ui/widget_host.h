#pragma once
// The build that WidgetWindow (headless) and RealWidgetWindow (Win32) share: a widget test's host
// component made as the settings window is made (globals, every widget's init, the host's place(), the
// window adapter of the backend in use, every user_init).

#include <gtest/gtest.h>

#include <memory>

#include "toolkit/core/widget.h"
#include "ui/window_globals.h"

namespace vexilo::testing {

template <typename Host, typename Adapter>
struct BuiltWidgetHost {
    toolkit::ComponentRc rc;
    Host* host = nullptr;
    std::shared_ptr<Adapter> adapter;
};

// `Adapter` is the window adapter type of the backend that is current on this thread.
template <typename Host, typename Adapter>
BuiltWidgetHost<Host, Adapter> build_widget_host()
{
    BuiltWidgetHost<Host, Adapter> built;
    built.rc = toolkit::make_declared_component<Host>();
    built.host = static_cast<Host*>(built.rc.record());
    built.host->globals = new_window_globals(built.host->self());
    toolkit::init_widgets(*built.host, built.host->globals);
    built.host->place();
    auto made = window_adapter_try_get(*built.host->globals);
    EXPECT_TRUE(made.has_value());
    if (made)
        built.adapter = std::static_pointer_cast<Adapter>(*made);
    toolkit::user_init_widgets(*built.host);
    return built;
}

} // namespace vexilo::testing
