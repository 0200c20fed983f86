// A single-line text input wider than its field, drawn by the GDI+ renderer: the text is shifted by the
// scroll offset and clipped to the field, so nothing reaches the image drawn beside it.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/toolkit/win32/pump.h"
#include "tests/toolkit/win32/sample_component.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace toolkit {
namespace {

class TextInputRender : public ::testing::Test {
protected:
    TextInputRender()
    {
        rc = make_declared_component<test::Sample>();
        sample = static_cast<test::Sample*>(rc.record());
        adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*sample->window_adapter_try_get());
        scale = adapter->window().scale_factor();
        EXPECT_TRUE(adapter->window().show());
        test::pump();
    }
    ~TextInputRender() override
    {
        adapter.reset();
        rc = ComponentRc();
    }
    // The frame's pixels in a logical rectangle, row by row.
    std::vector<std::uint32_t> pixels(float x, float y, float width, float height) const
    {
        std::vector<std::uint32_t> out;
        for (auto py = std::uint32_t(y * scale); py < std::uint32_t((y + height) * scale); ++py)
            for (auto px = std::uint32_t(x * scale); px < std::uint32_t((x + width) * scale); ++px)
                out.push_back(adapter->frame_pixel(px, py).value_or(0xdeadbeef));
        return out;
    }
    // How many pixels of a logical rectangle something was drawn on (the background is transparent).
    int inked(float x, float y, float width, float height) const
    {
        int count = 0;
        for (std::uint32_t p : pixels(x, y, width, height))
            count += (p >> 24) != 0;
        return count;
    }
    void press(const char* key)
    {
        adapter->window().dispatch_key(KeyEvent { KeyEvent::Kind::pressed, key, {} });
        ASSERT_TRUE(adapter->paint_now());
    }

    win32::Win32Backend backend;
    ComponentRc rc;
    test::Sample* sample = nullptr;
    std::shared_ptr<win32::Win32WindowAdapter> adapter;
    float scale = 1;
};

TEST_F(TextInputRender, ScrolledTextIsShiftedAndClippedToTheField)
{
    ASSERT_TRUE(adapter->paint_now());
    // The input spans (0, 100) to (100, 120); the picture sits right of it, the transparent rest after that.
    auto picture_before = pixels(100, 100, 20, 20);
    auto beyond_before = pixels(120, 100, 30, 20);

    // Wide letters at the start, thin dots after them: which part is in view shows in the ink.
    sample->input.text.set("WWWWWW" + std::string(60, '.'));
    sample->input.font_size.set(16);
    ASSERT_TRUE(adapter->window().set_focus_item(*sample->find("input"), FocusReason::programmatic));
    press(keys::home);
    int start_ink = inked(0, 100, 40, 20);
    EXPECT_EQ(sample->input.scroll_x.get(), 0);
    EXPECT_EQ(pixels(100, 100, 20, 20), picture_before) << "the text that overflows stops at the field's edge";
    EXPECT_EQ(pixels(120, 100, 30, 20), beyond_before);
    press(keys::end);
    EXPECT_GT(sample->input.scroll_x.get(), 50);
    int end_ink = inked(0, 100, 40, 20);
    EXPECT_GT(start_ink, 3 * end_ink) << "at the end the dots are in view, not the letters: " << start_ink << " vs "
                                      << end_ink;
    EXPECT_GT(inked(90, 100, 10, 20), 0) << "the caret at the field's right edge";
    EXPECT_EQ(pixels(100, 100, 20, 20), picture_before);
}

} // namespace
} // namespace toolkit
