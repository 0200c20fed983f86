/*
 * Checks the display and window styling functions on the live desktop, comparing their results
 * with values read straight from Win32. The rectangle tests need no window. The WindowStyling
 * tests share one real window, so a style or show state left by one test is still there for the
 * next. Where focus matters, a test opens a second window to take the foreground, then pumps
 * messages before looking at the outcome.
 */
#include "src/win32/display.h"

#include <gtest/gtest.h>

#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using testing::make_test_window;
using testing::pump_messages;

// The primary monitor has its origin at (0, 0), so its width and height are also its right and
// bottom edges.
ScreenRect primary_monitor()
{
    return ScreenRect::make(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

TEST(Monitors, WorkAreaOfTheNearestMonitor)
{
    RECT expected {};
    // SPI_GETWORKAREA reports the primary monitor only, so the three checks below hold where that
    // monitor is the one chosen for each rectangle.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &expected, 0));
    const ScreenRect work = ScreenRect::make(expected.left, expected.top, expected.right, expected.bottom);
    EXPECT_EQ(monitor_info_for_rect(ScreenRect::make(100, 100, 200, 200)), work);
    // Off every monitor: the nearest one.
    EXPECT_EQ(monitor_info_for_rect(ScreenRect::make(-5000, -5000, -4900, -4900)), work);
    // Straddling the screen's edge.
    const ScreenRect screen = primary_monitor();
    // Only the left 10 of these 510 columns lie on the primary screen.
    EXPECT_EQ(monitor_info_for_rect(ScreenRect::make(screen.right - 10, 10, screen.right + 500, 50)), work);
}

TEST(Monitors, EmptyRectangleHasNoWorkAreaAndNoScale)
{
    // Three ways to be empty: no width, a bottom (90) above the top (100), and all zeros.
    for (const ScreenRect& rect :
         { ScreenRect::make(100, 100, 100, 200), ScreenRect::make(100, 100, 200, 90), ScreenRect::zero() }) {
        EXPECT_EQ(monitor_info_for_rect(rect), std::nullopt);
        EXPECT_EQ(dpi_scale_for_rect(rect), std::nullopt);
        EXPECT_EQ(monitor_from_rect(rect), std::nullopt);
    }
}

TEST(Monitors, ScaleIsTheSystemDpiOverNinetySix)
{
    // Wine reports the same DPI for the screen and every monitor.
    HDC screen = GetDC(nullptr);
    // 96 DPI is a scale of 1, so 144 gives 1.5. The comparison is exact, which needs the same
    // float division on both sides.
    const float expected = static_cast<float>(GetDeviceCaps(screen, LOGPIXELSX)) / 96.0f;
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(dpi_scale_for_rect(ScreenRect::make(10, 10, 20, 20)), expected);
}

TEST(Monitors, WorkAreaOfAMonitorHandle)
{
    const auto monitor = monitor_from_rect(ScreenRect::make(10, 10, 20, 20));
    ASSERT_TRUE(monitor);
    EXPECT_TRUE(monitor_work_area(*monitor).has_value());
    // A made-up handle value, to reach the error path; the message text is compared word for word.
    const auto bad = monitor_work_area(reinterpret_cast<HMONITOR>(0x1234));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "GetMonitorInfoW failed");
}

// Opens the window once per suite and holds the foreground lock until teardown, so test programs
// running in parallel do not take the focus from each other.
class WindowStyling : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_suite.open(L"styling", 700, 40, 400, 300); }
    static void TearDownTestSuite() { s_suite.close(); }
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
        // window by accident.
        ASSERT_TRUE(s_suite.get());
        m_window = s_suite.get();
    }
    static testing::SuiteWindow s_suite;
    HWND m_window = nullptr;
};
testing::SuiteWindow WindowStyling::s_suite;

TEST_F(WindowStyling, DiagnosticsDescribeTheWindowsMonitor)
{
    const DisplayDiagnostics d = display_diagnostics(m_window);
    EXPECT_EQ(d.monitor_count, GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(d.virtual_width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(d.virtual_height, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // The window opens at x 700 with a client 400 wide, so this expects a primary screen that
    // reaches that far.
    EXPECT_EQ(d.monitor_rect, primary_monitor());
    EXPECT_FALSE(d.work_rect.is_empty());
    EXPECT_GT(d.dpi, 0u);
    EXPECT_EQ(dpi_scale_for_window(m_window), static_cast<float>(d.dpi) / 96.0f);
    EXPECT_EQ(display_diagnostics(m_window), d) << "nothing changed in between";
}

TEST_F(WindowStyling, WithoutAWindowOnlyTheSystemMetrics)
{
    const DisplayDiagnostics d = display_diagnostics(nullptr);
    EXPECT_EQ(d.monitor_count, GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(d.virtual_left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(d.monitor_rect, ScreenRect::zero());
    EXPECT_EQ(d.work_rect, ScreenRect::zero());
    // Without a window the DPI is a plain 0, while the scale is nullopt and not 0 / 96.
    EXPECT_EQ(d.dpi, 0u);
    EXPECT_EQ(dpi_scale_for_window(nullptr), std::nullopt);
}

TEST_F(WindowStyling, DiagnosticsDifferInAnyField)
{
    const DisplayDiagnostics base = display_diagnostics(m_window);
    DisplayDiagnostics other = base;
    other.dpi = base.dpi + 48;
    EXPECT_NE(other, base);
    // Starting again from base undoes the DPI change, so the next inequality has to come from the
    // count or the width.
    other = base;
    other.monitor_count += 1;
    other.virtual_width += 1920;
    EXPECT_NE(other, base);
}

TEST_F(WindowStyling, OperationsWithoutAWindowDoNothing)
{
    // Null counts as success, unlike the destroyed window in FailedToolWindowIsAnError.
    EXPECT_TRUE(make_tool_window(nullptr).has_value());
    EXPECT_TRUE(set_window_icon(nullptr).has_value());
    bring_window_to_front(nullptr);
    set_window_corner_preference(nullptr);
}

TEST_F(WindowStyling, ToolWindowOfAVisibleWindowStaysVisibleWithoutFocus)
{
    // This window takes the foreground, so a restyling that activated m_window would show in the
    // last check.
    UniqueWindow other = make_test_window(L"focus keeper", 700, 600, 200, 200);
    ShowWindow(m_window, SW_SHOWNA);
    SetForegroundWindow(other.get());
    pump_messages();
    ASSERT_EQ(GetForegroundWindow(), other.get());
    // Set beforehand, so that finding the bit gone later proves it was removed.
    SetWindowLongPtrW(m_window, GWL_EXSTYLE, GetWindowLongPtrW(m_window, GWL_EXSTYLE) | WS_EX_APPWINDOW);

    const Status result = make_tool_window(m_window);
    pump_messages();
    ASSERT_TRUE(result) << result.error().to_string();
    const LONG_PTR style = GetWindowLongPtrW(m_window, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(style & WS_EX_APPWINDOW);
    EXPECT_TRUE(IsWindowVisible(m_window));
    EXPECT_EQ(GetForegroundWindow(), other.get());
}

TEST_F(WindowStyling, ToolWindowOfAHiddenWindowStaysHidden)
{
    ShowWindow(m_window, SW_HIDE);
    ASSERT_TRUE(make_tool_window(m_window));
    EXPECT_FALSE(IsWindowVisible(m_window));
    EXPECT_TRUE(GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // The window is shared, so it is made visible again for the tests that follow.
    ShowWindow(m_window, SW_SHOW);
}

TEST_F(WindowStyling, FailedToolWindowIsAnError)
{
    // Created and destroyed at once to get a non-null handle that no longer names a window.
    HWND stale = CreateWindowExW(0, testing::test_window_class(), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    DestroyWindow(stale);
    const Status result = make_tool_window(stale);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "failed to apply the tool window style");
    EXPECT_EQ(result.error().code(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowStyling, BringToFrontRestoresAndActivates)
{
    UniqueWindow other = make_test_window(L"other", 1000, 600, 200, 200);
    ShowWindow(m_window, SW_MINIMIZE);
    pump_messages();
    // Without this, the check after the call could pass on a window that was never minimized.
    ASSERT_TRUE(IsIconic(m_window));
    bring_window_to_front(m_window);
    pump_messages();
    EXPECT_FALSE(IsIconic(m_window));
    EXPECT_EQ(GetForegroundWindow(), m_window);
}

TEST_F(WindowStyling, CornerPreferenceIsAskedForAndIgnored)
{
    // Wine's DWM does not know the attribute; the call must still be harmless.
    set_window_corner_preference(m_window);
    EXPECT_TRUE(IsWindow(m_window));
}

} // namespace
} // namespace vexilo
