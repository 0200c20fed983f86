// The overlay window's icon is the application image that the executable carries (this test program is
// linked with the program's resources).

#include "ui/overlay_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>

#include "src/icon/app_image.h"
#include "tests/toolkit/win32/pump.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace vexilo {
namespace {

TEST(OverlayWindowIcon, IsTheApplicationImage)
{
    // Declared first, so that it is destroyed last and outlives the overlay made on it.
    toolkit::win32::Win32Backend backend;
    auto overlay = overlay_window_new();
    ASSERT_TRUE(overlay) << overlay.error().message;
    // The unchecked downcast holds because the Win32 backend above is the one in use.
    auto adapter = std::static_pointer_cast<toolkit::win32::Win32WindowAdapter>(
        window_adapter_if_exists(*overlay->inner().globals));
    ASSERT_TRUE(adapter);

    const auto image = app_image_png();
    // Without this, two empty images would compare as equal below.
    ASSERT_GT(image.size(), 8u);
    const auto icon = overlay->inner().overlay_root_window.icon.get().bytes();
    EXPECT_TRUE(std::equal(icon.begin(), icon.end(), image.begin(), image.end()));
    EXPECT_EQ(overlay->inner().overlay_root_window.icon.get().intrinsic_size(), (toolkit::LogicalSize { 1024, 1024 }));

    toolkit::test::pump();
    const HWND hwnd = adapter->hwnd();
    // Only the presence of both icons is checked, since the window's handles are not known here.
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
    // Gives up this share of the adapter before the overlay and then the backend are destroyed.
    adapter.reset();
}

} // namespace
} // namespace vexilo
