// The real overlay window on the Win32 backend: a transparent layered window that shows the themed panel
// with a translated text, and the dot face. Pixels are probed in the adapter's last frame.

#include "ui/overlay_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "tests/support/frame_pixels.h"
#include "tests/toolkit/win32/pump.h"
#include "toolkit/core/clock.h"
#include "toolkit/core/context.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"
#include "ui/theme_application.h"

namespace vexilo {
namespace {

using testing::near_colour;
using testing::opaque_argb;
using toolkit::Color;

constexpr Color dracula_panel = Color::from_rgb(0x0f172a); // theme 0's panel background
constexpr Color status_blue = Color::from_rgb(0x3b82f6);
constexpr Color alert_red = Color::from_rgb(0xef4444);

class OverlayWindowWin32Test : public ::testing::Test {
protected:
    OverlayWindowWin32Test() : clock_scope(clock)
    {
        auto made = overlay_window_new();
        if (!made) {
            ADD_FAILURE() << made.error().message;
            return;
        }
        overlay.emplace(std::move(*made));
        adapter = std::static_pointer_cast<toolkit::win32::Win32WindowAdapter>(
            window_adapter_if_exists(*overlay->inner().globals));
    }
    ~OverlayWindowWin32Test() override
    {
        adapter.reset();
        overlay.reset();
    }

    // Lets the loop settle (animations finished on the injected clock) and draws a frame.
    void settle()
    {
        clock.advance(toolkit::Milliseconds(100));
        toolkit::test::pump();
        ASSERT_TRUE(adapter->paint_now());
    }

    // A pixel at logical coordinates.
    std::uint32_t pixel(float x, float y) const
    {
        const float s = adapter->window().scale_factor();
        auto value = adapter->frame_pixel(std::uint32_t(std::lround(x * s)), std::uint32_t(std::lround(y * s)));
        EXPECT_TRUE(value.has_value()) << x << "," << y;
        return value.value_or(0xdeadbeef);
    }

    toolkit::ManualClock clock;
    toolkit::ScopedClock clock_scope;
    toolkit::win32::Win32Backend backend;
    std::optional<OverlayWindow> overlay;
    std::shared_ptr<toolkit::win32::Win32WindowAdapter> adapter;
};

TEST_F(OverlayWindowWin32Test, ShowsTheThemedPanelWithItsTextOnATransparentWindow)
{
    ASSERT_TRUE(overlay && adapter);
    const HWND hwnd = adapter->hwnd();
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);

    overlay->set_panel_opacity(1.0f);
    apply_theme_to_overlay(*overlay, 0);
    overlay->set_status_color(status_blue);
    overlay->set_status_bar_height(6);
    overlay->set_debug_visible(false);
    overlay->set_panel_width(400);
    overlay->set_panel_height(80);
    overlay->set_font_size(20);
    overlay->set_text_bold(true);
    overlay->set_translated_text("Hola, mundo. ¿Qué tal?");
    overlay->set_panel_visible(true);
    ASSERT_TRUE(overlay_window_show(*overlay).has_value());
    settle();
    EXPECT_TRUE(IsWindowVisible(hwnd));

    const float s = adapter->window().scale_factor();
    RECT client {};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, LONG(std::lround(400 * s)));
    EXPECT_EQ(client.bottom, LONG(std::lround(80 * s)));

    const std::uint32_t fill = opaque_argb(dracula_panel);
    EXPECT_TRUE(near_colour(pixel(360, 60), fill)) << std::hex << pixel(360, 60);
    EXPECT_TRUE(near_colour(pixel(200, 70), fill)) << std::hex << pixel(200, 70);
    EXPECT_TRUE(near_colour(pixel(200, 5), opaque_argb(status_blue))) << std::hex << pixel(200, 5);

    // Some ink of the translated text along its first line, in the text colour's direction.
    const std::uint32_t ink = opaque_argb(overlay->get_text_color());
    int ink_pixels = 0;
    for (float y = 10; y < 34; y += 1)
        for (float x = 8; x < 200; x += 1)
            if (near_colour(pixel(x, y), ink, 60))
                ++ink_pixels;
    EXPECT_GT(ink_pixels, 20);

    // Outside the rounded corners (radius 12 from the body at 2,2) and outside the body: nothing.
    for (auto [x, y] : { std::pair { 0.0f, 0.0f }, std::pair { 3.0f, 3.0f }, std::pair { 396.0f, 3.0f },
                         std::pair { 3.0f, 76.0f }, std::pair { 396.0f, 76.0f } })
        EXPECT_EQ(pixel(x, y) >> 24, 0u) << x << "," << y;
    // Inside the corner's arc the panel is opaque.
    EXPECT_EQ(pixel(12, 12) >> 24, 0xffu);
}

TEST_F(OverlayWindowWin32Test, DotFaceShowsItsCentreColour)
{
    ASSERT_TRUE(overlay && adapter);
    overlay->set_panel_opacity(1.0f);
    apply_theme_to_overlay(*overlay, 0);
    overlay->set_panel_visible(true);
    overlay->set_translated_text("Hola");
    ASSERT_TRUE(overlay_window_show(*overlay).has_value());
    settle();

    overlay->set_panel_visible(false);
    overlay->set_dot_visible(true);
    overlay->set_panel_width(22);
    overlay->set_panel_height(22);
    overlay->set_status_color(status_blue);
    settle();
    const float s = adapter->window().scale_factor();
    RECT client {};
    GetClientRect(adapter->hwnd(), &client);
    EXPECT_EQ(client.right, LONG(std::lround(22 * s)));
    // The centre square spans 8..14; its middle shows the status colour, the ring the panel fill.
    EXPECT_TRUE(near_colour(pixel(11, 11), opaque_argb(status_blue))) << std::hex << pixel(11, 11);
    EXPECT_TRUE(near_colour(pixel(4, 11), opaque_argb(dracula_panel))) << std::hex << pixel(4, 11);
    EXPECT_EQ(pixel(0, 0) >> 24, 0u);

    overlay->set_dot_alert(true);
    settle();
    EXPECT_TRUE(near_colour(pixel(11, 11), opaque_argb(alert_red))) << std::hex << pixel(11, 11);
}

} // namespace
} // namespace vexilo
