// Frames blended from cached layers and whole-pixel fills look like frames drawn by GDI+ alone: fills and
// borders on and off whole pixels, a gradient, plain and wrapped texts, and drawings crossing clips that
// are square on whole pixels, rounded, or off whole pixels.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/toolkit/win32/pump.h"
#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace toolkit {
namespace {

// A fixed scene whose positions, sizes and colours are chosen so that each item takes a different
// way through the renderer. Changing a number may move an item from one case to another, for
// example from whole pixels to fractions.
struct Scene : DeclaredComponent {
    WindowItem window;
    BorderRectangle rounded, square;
    FillRectangle offset_fill, gradient;
    Text label;
    WrappingText paragraph;
    Clip square_clip;
    BorderRectangle crossing;
    Text cut_text;
    Clip rounded_clip;
    FillRectangle clip_fill;
    Text clip_text;
    Clip offset_clip;
    FillRectangle offset_clip_fill;

    // Nesting matters here: the items listed inside a clip are cut by it, and their positions
    // count from the clip's corner, not from the window's.
    static TreeDeclaration declaration()
    {
        return item<Scene>(
            "window", &Scene::window,
            { item<Scene>("rounded", &Scene::rounded), item<Scene>("square", &Scene::square),
              item<Scene>("offset_fill", &Scene::offset_fill), item<Scene>("gradient", &Scene::gradient),
              item<Scene>("label", &Scene::label), item<Scene>("paragraph", &Scene::paragraph),
              item<Scene>("square_clip", &Scene::square_clip,
                          { item<Scene>("crossing", &Scene::crossing), item<Scene>("cut_text", &Scene::cut_text) }),
              item<Scene>("rounded_clip", &Scene::rounded_clip,
                          { item<Scene>("clip_fill", &Scene::clip_fill), item<Scene>("clip_text", &Scene::clip_text) }),
              item<Scene>("offset_clip", &Scene::offset_clip,
                          { item<Scene>("offset_clip_fill", &Scene::offset_clip_fill) }) });
    }

    static void place(ItemBase& item, float x, float y, float width, float height)
    {
        item.x.set(x);
        item.y.set(y);
        item.width.set(width);
        item.height.set(height);
    }

    Scene()
    {
        place(window, 0, 0, 240, 170);
        window.no_frame.set(true);
        // Alpha 0xf0 leaves the window slightly see-through, so that blending over a background
        // that is not opaque is compared as well.
        window.background.set(Brush(Color::from_argb(0xf01e1e2e)));
        // Fractional position with rounded corners: no edge falls on a pixel boundary at scale 1,
        // so the whole outline is antialiased. The half-transparent border also has to blend
        // correctly.
        place(rounded, 10.3f, 5.6f, 100, 20);
        rounded.border_radius.set(6);
        rounded.border_width.set(1.5f);
        rounded.background.set(Brush(Color::from_rgb(0x313244)));
        rounded.border_color.set(Brush(Color::from_argb(0x80ffffff)));
        // The counterpart on whole pixels, with square corners and a half-transparent fill.
        place(square, 120, 5, 100, 20);
        square.border_width.set(2);
        square.background.set(Brush(Color::from_argb(0x80ff8800)));
        square.border_color.set(Brush(Color::from_rgb(0x00ff00)));
        // At scale 1 the left column is half covered (10.5) and the top row three quarters
        // (30.25), so the edges show how partial coverage is handled without any rounding of
        // corners.
        place(offset_fill, 10.5f, 30.25f, 60, 10);
        offset_fill.background.set(Brush(Color::from_rgb(0xcc0000)));
        place(gradient, 80, 30, 100, 12);
        gradient.background.set(
            Brush(LinearGradient { 90, { { Color::from_rgb(0x50fa7b), 0 }, { Color::from_rgb(0x8be9fd), 1 } } }));
        place(label, 10, 45, 200, 16);
        label.font_size.set(13);
        label.text.set("Layered text 123");
        label.color.set(Brush(Color::from_rgb(0xcdd6f4)));
        // Narrow enough for the text to wrap, at a fractional position and with a translucent
        // colour, so that glyph edges and text alpha are blended together.
        place(paragraph, 10.4f, 62.7f, 110, 36);
        paragraph.font_size.set(12);
        paragraph.font_weight.set(600);
        paragraph.text.set("A wrapped paragraph of several words over lines");
        paragraph.color.set(Brush(Color::from_argb(0xc0f8f8f2)));
        place(square_clip, 20, 100, 80, 30);
        // Relative to the clip at 20,100 this spans x from -10 to 90 and y from -5 to 15. The clip
        // is 80 wide, so it cuts the left, top and right sides, rounded corners included.
        place(crossing, -10, -5, 100, 20);
        crossing.border_radius.set(4);
        crossing.border_width.set(1);
        crossing.background.set(Brush(Color::from_rgb(0x6272a4)));
        crossing.border_color.set(Brush(Color::from_rgb(0xff79c6)));
        // Reaches down to 38 in a clip that is 30 high, so the text box is cut at the bottom.
        place(cut_text, 5, 18, 70, 20);
        cut_text.font_size.set(16);
        cut_text.text.set("Cut off");
        cut_text.color.set(Brush(Color::from_rgb(0xffffff)));
        place(rounded_clip, 120, 100, 100, 50);
        rounded_clip.border_radius.set(12);
        // Exactly as large as its clip and square itself, so the rounding seen at the corners
        // comes from the clip alone.
        place(clip_fill, 0, 0, 100, 50);
        clip_fill.background.set(Brush(Color::from_rgb(0x44475a)));
        place(clip_text, 20, 18, 60, 16);
        clip_text.text.set("Inside");
        clip_text.color.set(Brush(Color::from_rgb(0xf1fa8c)));
        // The clip's own edges lie on half pixels. The fill runs from -5 to 65 across a width of
        // 50, so both its sides are cut in the middle of a pixel.
        place(offset_clip, 10.5f, 135.5f, 50, 20);
        place(offset_clip_fill, -5, 5, 70, 10);
        offset_clip_fill.background.set(Brush(Color::from_rgb(0xbd93f9)));
    }
};

// Each test gets its own backend and a shown window that has been painted. The backend is the
// first member, so it exists before the constructor makes the component and is destroyed after
// everything else.
class LayerRenderTest : public ::testing::Test {
protected:
    LayerRenderTest()
    {
        rc = make_declared_component<Scene>();
        scene = static_cast<Scene*>(rc.record());
        adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*scene->window_adapter_try_get());
        // EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(adapter->window().show());
        test::pump();
    }
    // The adapter is let go before the component that made it, and both before the backend.
    ~LayerRenderTest() override
    {
        adapter.reset();
        rc = ComponentRc();
    }
    win32::GdiplusRenderer& renderer() { return static_cast<win32::GdiplusRenderer&>(adapter->renderer()); }
    // Paints the given number of times at once, without waiting for the event loop, and returns
    // the last frame row by row: the pixel at x, y is at index y * width + x. A pixel that cannot
    // be read counts as 0.
    std::vector<std::uint32_t> frame(int paints)
    {
        for (int i = 0; i < paints; ++i)
            EXPECT_TRUE(adapter->paint_now());
        std::vector<std::uint32_t> pixels;
        for (std::uint32_t y = 0; y < adapter->size().height; ++y)
            for (std::uint32_t x = 0; x < adapter->size().width; ++x)
                pixels.push_back(adapter->frame_pixel(x, y).value_or(0));
        return pixels;
    }

    win32::Win32Backend backend;
    ComponentRc rc;
    Scene* scene = nullptr;
    std::shared_ptr<win32::Win32WindowAdapter> adapter;
};

// The largest difference among the four channels: 0xff102030 and 0xff132031 give 3. The channels
// become int before the subtraction, as unsigned values would wrap below zero.
int channel_difference(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return most;
}

TEST_F(LayerRenderTest, BlendedFramesMatchFramesDrawnByGdiplus)
{
    // The reference frame is painted with layers off, before any frame that is compared with it.
    renderer().set_layers_enabled(false);
    std::vector<std::uint32_t> direct = frame(1);
    renderer().set_layers_enabled(true);
    // The first frame rasterises the layers, the next ones only blend them.
    for (int paints : { 1, 1 }) {
        std::vector<std::uint32_t> layered = frame(paints);
        ASSERT_EQ(layered.size(), direct.size());
        int worst = 0;
        std::size_t worst_at = 0;
        for (std::size_t i = 0; i < direct.size(); ++i) {
            // GDI+ blends in straight alpha, with its own rounding: antialiased pixels may differ by 2.
            int d = channel_difference(direct[i], layered[i]);
            // Keeps the place of the worst pixel too, so that a failure can say where the frames
            // differ.
            if (d > worst) {
                worst = d;
                worst_at = i;
            }
        }
        // Turns the index back into a position: in a frame 240 wide, index 24130 is x 130, y 100.
        std::uint32_t width = adapter->size().width;
        EXPECT_LE(worst, 3) << "at " << worst_at % width << "," << worst_at / width << std::hex << ": "
                            << direct[worst_at] << " drawn directly, " << layered[worst_at] << " blended";
    }
}

TEST_F(LayerRenderTest, ColourChangesReuseTheLayersAndStillShow)
{
    // Paints with the old colours first, so that layers already exist when the colours change.
    frame(3);
    scene->rounded.background.set(Brush(Color::from_rgb(0x10a020)));
    scene->label.color.set(Brush(Color::from_rgb(0xff0000)));
    // Must be painted before layers are switched off: this is the frame under test, and the one
    // after it is the reference with the same colours.
    std::vector<std::uint32_t> recoloured = frame(1);
    renderer().set_layers_enabled(false);
    std::vector<std::uint32_t> direct = frame(1);
    int worst = 0;
    for (std::size_t i = 0; i < direct.size(); ++i)
        worst = std::max(worst, channel_difference(direct[i], recoloured[i]));
    EXPECT_LE(worst, 3);
}

} // namespace
} // namespace toolkit
