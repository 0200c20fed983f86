#pragma once
// A test fixture holding the real settings window on the Win32 backend: the backend, the window and its
// adapter, made before the test's own set-up (which shows the window as it needs) and let go after it.
// A window that cannot be made is a test failure, and `window` stays empty.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "tests/toolkit/win32/pump.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"
#include "ui/settings_window.h"

namespace vexilo::testing {

class RealSettingsWindowTest : public ::testing::Test {
protected:
    RealSettingsWindowTest()
    {
        auto made = settings_window_new();
        if (!made) {
            ADD_FAILURE() << made.error().message;
            return;
        }
        window.emplace(std::move(*made));
        adapter = std::static_pointer_cast<toolkit::win32::Win32WindowAdapter>(
            window_adapter_if_exists(*window->inner().globals));
    }
    ~RealSettingsWindowTest() override
    {
        adapter.reset();
        window.reset();
        toolkit::test::pump();
    }

    toolkit::win32::Win32Backend backend;
    std::optional<SettingsWindow> window;
    std::shared_ptr<toolkit::win32::Win32WindowAdapter> adapter;
};

} // namespace vexilo::testing
