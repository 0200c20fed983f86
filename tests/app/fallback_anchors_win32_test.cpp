// The fallback anchors on the real system queries: the box sits at the real cursor, with the foreground
// window's rectangle and the work area of the monitor around it.

#include "src/app/state/fallback_anchors.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "src/win32/display.h"
#include "src/win32/window_queries.h"

namespace vexilo {
namespace {

struct WindowOwner {
    HWND handle = nullptr;
    ~WindowOwner()
    {
        if (handle)
            DestroyWindow(handle);
    }
};

TEST(FallbackAnchorsWin32, CursorBoxOnTheRealScreen)
{
    WindowOwner window;
    window.handle = CreateWindowExW(0, L"STATIC", L"fallback anchor test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150,
                                    600, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window.handle, nullptr);
    SetForegroundWindow(window.handle);
    ASSERT_TRUE(SetCursorPos(310, 260));
    POINT cursor {};
    ASSERT_TRUE(GetCursorPos(&cursor));

    const Result<std::optional<AnchorSnapshot>> anchor = cursor_fallback_anchor();
    ASSERT_TRUE(anchor.has_value()) << anchor.error().to_string();
    ASSERT_TRUE(anchor->has_value());
    const AnchorSnapshot& a = **anchor;
    EXPECT_EQ(a.target, ScreenRect::make(cursor.x, cursor.y, cursor.x + 2, cursor.y + 24));
    EXPECT_EQ(a.label, "selected text cursor fallback");
    EXPECT_EQ(a.window, foreground_window_rect().value_or(a.target));
    const std::optional<ScreenRect> work_area = monitor_info_for_rect(a.target);
    ASSERT_TRUE(work_area.has_value());
    EXPECT_EQ(a.work_area, *work_area);
    EXPECT_FALSE(a.work_area.is_empty());
}

TEST(FallbackAnchorsWin32, ClickBoxOnTheRealScreen)
{
    const Result<AnchorSnapshot> anchor = last_click_fallback_anchor(40, 60);
    ASSERT_TRUE(anchor.has_value()) << anchor.error().to_string();
    EXPECT_EQ(anchor->target, ScreenRect::make(40, 60, 42, 84));
    EXPECT_EQ(anchor->label, "last click fallback");
    EXPECT_FALSE(anchor->work_area.is_empty());
}

} // namespace
} // namespace vexilo
