// Frames drawn by the GDI+ renderer, read back from the window's frame buffer and from the screen under
// Xvfb: rounded corners with alpha, the border, a gradient, a text, a PNG image, and a hidden subtree that
// leaves no trace. Also the layered window surviving SetLayeredWindowAttributes.

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>

#include "tests/toolkit/win32/pump.h"
#include "tests/toolkit/win32/sample_component.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace toolkit {
namespace {

// Signed ints, so that tests can compare and subtract channels without unsigned wrap-around.
struct Argb {
    int a, r, g, b;
};
// Takes a pixel apart from the top byte down: 0x8010a020 gives a 128, r 16, g 160, b 32.
Argb split(std::uint32_t p) { return { int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255) }; }

// Shows the sample window and lets it paint before each test, so tests read a finished frame.
// Members are destroyed in reverse order, which leaves the backend for last.
class RenderTest : public ::testing::Test {
protected:
    RenderTest()
    {
        rc = make_declared_component<test::Sample>();
        sample = static_cast<test::Sample*>(rc.record());
        adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*sample->window_adapter_try_get());
        scale = adapter->window().scale_factor();
        EXPECT_TRUE(adapter->window().show());
        // Moved before the pump, so that the frame is also at its final place when a test reads
        // the screen.
        adapter->set_position({ 300, 200 });
        test::pump();
    }
    ~RenderTest() override
    {
        adapter.reset();
        rc = ComponentRc();
    }
    // Takes logical coordinates and truncates to the physical pixel: at scale 1.5 the point 100,
    // 0.5 is pixel 150, 0. A point outside the frame fails the test but reads as transparent
    // black, so the remaining checks still run.
    Argb pixel(float x, float y) const
    {
        auto p = adapter->frame_pixel(std::uint32_t(x * scale), std::uint32_t(y * scale));
        EXPECT_TRUE(p.has_value()) << x << "," << y << " in " << adapter->size().width << "x" << adapter->size().height;
        return split(p.value_or(0));
    }

    win32::Win32Backend backend;
    ComponentRc rc;
    test::Sample* sample = nullptr;
    std::shared_ptr<win32::Win32WindowAdapter> adapter;
    float scale = 1;
};

TEST_F(RenderTest, RoundedCardHasTransparentCornersAndAnInsideBorder)
{
    EXPECT_EQ(pixel(0, 0).a, 0);
    EXPECT_EQ(pixel(199, 0).a, 0);
    Argb inside = pixel(100, 30);
    EXPECT_EQ(inside.a, 255);
    EXPECT_EQ(inside.r, 0x25);
    EXPECT_EQ(inside.b, 0xeb);
    // Half a logical pixel down is still inside the border, at scale 1 (row 0) as well as at scale
    // 2 (row 1).
    Argb border = pixel(100, 0.5f);
    EXPECT_EQ(border.a, 255);
    EXPECT_GT(border.g, 230); // white
    // The corner follows the arc: transparent at the tip, covered where the arc has turned.
    EXPECT_EQ(pixel(3, 3).a, 0);
    EXPECT_EQ(pixel(8, 8).a, 255);
    // Halfway down the straight left side, the very first column is already opaque.
    EXPECT_EQ(pixel(0, 30).a, 255);
}

TEST_F(RenderTest, GradientRunsFromTopToBottom)
{
    Argb top = pixel(50, 61), bottom = pixel(50, 99);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 50);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 50);
    // Row 80 is midway between the rows 61 and 99 read above, so red should be about half; the
    // margin of 30 allows for where the ends really lie.
    Argb middle = pixel(50, 80);
    EXPECT_NEAR(middle.r, 128, 30);
}

TEST_F(RenderTest, TextImageAndNoHiddenSubtree)
{
    int ink = 0, magenta = 0;
    // Counts pixels that are more than faintly covered, so a trace of antialiasing alone does not
    // pass for text.
    for (float y = 60; y < 90; ++y)
        for (float x = 110; x < 200; ++x)
            ink += pixel(x, y).a > 100;
    EXPECT_GT(ink, 30);
    Argb image = pixel(110, 110);
    EXPECT_EQ(image.a, 255);
    EXPECT_EQ(image.g, 128);
    EXPECT_EQ(image.r, 0);
    // Walks the physical pixels themselves instead of using pixel(), whose logical steps would
    // skip some at scales above 1.
    for (std::uint32_t y = 0; y < adapter->size().height; ++y)
        for (std::uint32_t x = 0; x < adapter->size().width; ++x) {
            Argb p = split(*adapter->frame_pixel(x, y));
            magenta += p.r > 200 && p.g < 60 && p.b > 200;
        }
    EXPECT_EQ(magenta, 0);
}

TEST_F(RenderTest, HeavierWeightsDrawMoreInk)
{
    // Adds up alpha instead of counting pixels, so partly covered glyph edges count in proportion.
    // The pump paints the new weight before it is measured.
    auto ink_for = [&](int weight) {
        sample->label.font_weight.set(weight);
        test::pump();
        int ink = 0;
        for (float y = 60; y < 90; ++y)
            for (float x = 110; x < 200; ++x)
                ink += pixel(x, y).a;
        return ink;
    };
    // At least a tenth more ink is wanted. The two calls may be evaluated in either order, which
    // does no harm, as each sets its own weight first.
    EXPECT_GT(ink_for(800), ink_for(400) * 11 / 10);
}

TEST_F(RenderTest, LayeredWindowReachesTheScreenWithAlpha)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // The client origin gives the window's place on the screen; offsets within it are scaled as in
    // pixel(). The card is opaque at this point, so its colour must arrive unchanged by what lies
    // behind.
    POINT origin { 0, 0 };
    ClientToScreen(adapter->hwnd(), &origin);
    COLORREF card = GetPixel(screen, origin.x + int(100 * scale), origin.y + int(30 * scale));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetRValue(card), 0x25);
    EXPECT_EQ(GetBValue(card), 0xeb);
}

TEST_F(RenderTest, PerPixelAlphaIsRestoredAfterSetLayeredWindowAttributes)
{
    HWND hwnd = adapter->hwnd();
    // Puts the window into constant-alpha mode, in which UpdateLayeredWindow fails until the
    // layered style is cleared and set again. The colour change then forces a paint that runs into
    // this.
    ASSERT_TRUE(SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA));
    sample->card.background.set(Brush(Color::from_rgb(0x10a020)));
    test::pump();
    // Restored once, although the pump runs several turns.
    EXPECT_EQ(adapter->layered_restorations(), 1);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    // Back in per-pixel mode: the window has no constant-alpha attributes any more.
    EXPECT_FALSE(GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags) && (flags & LWA_ALPHA));
    // The new colour shows that the frame was repainted, and the clear corner that it still
    // carries alpha per pixel.
    Argb inside = pixel(100, 30);
    EXPECT_EQ(inside.g, 0xa0);
    EXPECT_EQ(pixel(0, 0).a, 0);
}

} // namespace
} // namespace toolkit
