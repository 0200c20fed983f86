// The settings window on the Win32 backend (this test program carries the program's resources, so the
// window has the application image as its icon): a frameless window of 980 x 590 logical pixels at the
// display's scale, which goes away with its last handle.

#include "ui/settings_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "tests/toolkit/win32/pump.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace vexilo {
namespace {

TEST(SettingsWindowWin32, OpensFramelessAtItsLogicalSizeAndClosesWithItsLastHandle)
{
    toolkit::win32::Win32Backend backend;
    std::optional<SettingsWindow> window;
    {
        auto made = settings_window_new();
        ASSERT_TRUE(made) << made.error().message;
        window.emplace(std::move(*made));
    }
    auto adapter = std::static_pointer_cast<toolkit::win32::Win32WindowAdapter>(
        window_adapter_if_exists(*window->inner().globals));
    ASSERT_TRUE(adapter);
    const HWND hwnd = adapter->hwnd();
    ASSERT_TRUE(settings_window_show(*window).has_value());
    toolkit::test::pump();
    EXPECT_TRUE(IsWindowVisible(hwnd));

    const UINT dpi = GetDpiForWindow(hwnd);
    const float scale = float(dpi) / 96;
    EXPECT_FLOAT_EQ(settings_window_get_window(*window).scale_factor(), scale);
    RECT client {};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, LONG(std::lround(980 * scale))) << "dpi " << dpi;
    EXPECT_EQ(client.bottom, LONG(std::lround(590 * scale))) << "dpi " << dpi;
    RECT outer {};
    ASSERT_TRUE(GetWindowRect(hwnd, &outer));
    EXPECT_EQ(outer.right - outer.left, client.right); // no frame around the client area
    EXPECT_EQ(outer.bottom - outer.top, client.bottom);

    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME); // no band along the edges that resizes the window
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    wchar_t title[64] {};
    GetWindowTextW(hwnd, title, 64);
    EXPECT_EQ(std::wstring(title), L"Vexilo Settings");
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);

    adapter.reset();
    window.reset();
    toolkit::test::pump();
    EXPECT_FALSE(IsWindow(hwnd));
}

} // namespace
} // namespace vexilo
