// The window operations on a toolkit window (linked with the program's resources, for the icon): through a real Win32
// toolkit window they reach its HWND; on a window that has no native window they do nothing and report no error.

#include "src/win32/toolkit_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/toolkit/win32/pump.h"
#include "tests/toolkit/win32/sample_component.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace vexilo {
namespace {

// Builds a Sample component on the Win32 backend and keeps its window adapter for the tests.
// Teardown runs the other way: adapter, then component, then backend.
class ToolkitWindowTest : public ::testing::Test {
protected:
    ToolkitWindowTest()
    {
        rc = toolkit::make_declared_component<toolkit::test::Sample>();
        auto* sample = static_cast<toolkit::test::Sample*>(rc.record());
        auto made = sample->window_adapter_try_get();
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failure leaves
        // adapter null and each test asserts it before use.
        EXPECT_TRUE(made.has_value());
        if (made)
            adapter = std::static_pointer_cast<toolkit::win32::Win32WindowAdapter>(*made);
    }
    ~ToolkitWindowTest() override
    {
        adapter.reset();
        // Assigning an empty handle lets go of the component here, while the backend member is
        // still alive.
        rc = toolkit::ComponentRc();
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    toolkit::win32::Win32Backend backend;
    toolkit::ComponentRc rc;
    std::shared_ptr<toolkit::win32::Win32WindowAdapter> adapter;
};

TEST_F(ToolkitWindowTest, NativeHandleIsTheAdaptersWindow)
{
    ASSERT_TRUE(adapter);
    // The left side is an optional, so an empty result fails the comparison too.
    EXPECT_EQ(native_window_handle(adapter->window()), adapter->hwnd());
}

TEST_F(ToolkitWindowTest, OperationsReachTheNativeWindow)
{
    ASSERT_TRUE(adapter);
    const toolkit::Window& window = adapter->window();
    const HWND hwnd = adapter->hwnd();

    const auto scale = dpi_scale_for_window(window);
    ASSERT_TRUE(scale.has_value());
    EXPECT_EQ(*scale, float(GetDpiForWindow(hwnd)) / 96.0f);

    const DisplayDiagnostics diagnostics = display_diagnostics(window);
    EXPECT_EQ(diagnostics.dpi, GetDpiForWindow(hwnd));
    EXPECT_EQ(diagnostics.monitor_count, GetSystemMetrics(SM_CMONITORS));
    EXPECT_GT(diagnostics.monitor_rect.right - diagnostics.monitor_rect.left, 0);

    // Shown first, so that the visibility check after make_tool_window tells whether the restyling
    // kept the window on screen.
    ASSERT_TRUE(adapter->window().show().has_value());
    toolkit::test::pump();
    ASSERT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(make_tool_window(window).has_value());
    const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(ex & WS_EX_APPWINDOW);
    EXPECT_TRUE(IsWindowVisible(hwnd));

    ASSERT_TRUE(set_window_icon(window).has_value());
    // WM_GETICON answers 0 when no icon is set, so the big and the small one are each asked for.
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);

    // Minimized so that bring_window_to_front has something to restore; the pumps let the state
    // changes be processed before IsIconic is read.
    ShowWindow(hwnd, SW_MINIMIZE);
    toolkit::test::pump();
    bring_window_to_front(window);
    toolkit::test::pump();
    EXPECT_FALSE(IsIconic(hwnd));
    set_window_corner_preference(window); // ignored where unsupported; must not fail
}

TEST_F(ToolkitWindowTest, DestroyedWindowGivesNoHandle)
{
    ASSERT_TRUE(adapter);
    const HWND hwnd = adapter->hwnd();
    const toolkit::Window& window = adapter->window();
    // Destroyed behind the toolkit's back: the adapter and its Window object live on, and the
    // lookup has to give nullopt instead of the stale handle.
    DestroyWindow(hwnd);
    EXPECT_EQ(native_window_handle(window), std::nullopt);
}

TEST(ToolkitWindowWithoutNativeWindow, OperationsDoNothing)
{
    // A headless window has no HWND, so the results match those for a null handle: system metrics
    // are filled in, while the DPI and both monitor rectangles stay zero.
    toolkit::headless::HeadlessWindowAdapter adapter;
    const toolkit::Window& window = adapter.window();
    EXPECT_EQ(native_window_handle(window), std::nullopt);
    EXPECT_EQ(dpi_scale_for_window(window), std::nullopt);
    const DisplayDiagnostics diagnostics = display_diagnostics(window);
    EXPECT_EQ(diagnostics.monitor_count, GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(diagnostics.virtual_width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(diagnostics.dpi, 0u);
    EXPECT_EQ(diagnostics.monitor_rect, ScreenRect::zero());
    EXPECT_EQ(diagnostics.work_rect, ScreenRect::zero());
    // Having no native window to change is reported as success, not as an error.
    EXPECT_TRUE(set_window_icon(window).has_value());
    EXPECT_TRUE(make_tool_window(window).has_value());
    bring_window_to_front(window);
    set_window_corner_preference(window);
}

} // namespace
} // namespace vexilo
