// The test field in a real window on the Win32 backend, typed into through the X server (xdotool): a real
// click focuses it and thickens its border to the accent colour, typing hides the placeholder and raises
// `edited` after every key with the whole text, Return starts a new line, and deleting everything shows
// the placeholder again. Pixels are probed in the adapter's last frame.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/frame_pixels.h"
#include "tests/ui/widget_window_win32.h"
#include "tests/win32/test_window.h"
#include "ui/widgets/test_input.h"

namespace vexilo {
namespace {

using testing::near_colour;
using testing::opaque_argb;
using toolkit::Color;

struct Header : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    TestInput test_input;

    static toolkit::TreeDeclaration declaration()
    {
        return toolkit::item<&Header::window>({ toolkit::widget<&Header::test_input>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 400, 120);
        window.no_frame.set(true);
        window.always_on_top.set(true);
        window.title.set("Test input typing");
        toolkit::assign(window.background, [palette = globals->palette] { return palette->background.get(); });
        toolkit::set_geometry(test_input, 20, 20, 300, 62);
        test_input.placeholder.set("Type here to test");
    }
};

class TestInputTypingTest : public ::testing::Test {
protected:
    TestInputTypingTest() { w.take_foreground(); }

    // A pixel of a fresh frame at logical coordinates.
    std::uint32_t pixel(float x, float y)
    {
        EXPECT_TRUE(w.adapter->paint_now());
        const float s = w.adapter->window().scale_factor();
        return w.adapter->frame_pixel(std::uint32_t(x * s), std::uint32_t(y * s)).value_or(0xdeadbeef);
    }
    // Whether any pixel of the row of logical points differs from the field's fill: ink of a text.
    bool ink_in(float y, float from_x, float to_x)
    {
        EXPECT_TRUE(w.adapter->paint_now());
        const float s = w.adapter->window().scale_factor();
        const std::uint32_t fill = opaque_argb(w.host->globals->palette->surface.get());
        for (float x = from_x; x < to_x; x += 1 / s)
            if (!near_colour(w.adapter->frame_pixel(std::uint32_t(x * s), std::uint32_t(y * s)).value_or(fill), fill,
                             24))
                return true;
        return false;
    }
    // Right of where "Hi there" ends, within the placeholder's line.
    bool placeholder_ink() { return ink_in(28 + 6, 95, 140); }
    const std::string& text() const { return w.host->test_input.text.get(); }

    testing::ForegroundLock lock;
    testing::RealWidgetWindow<Header> w { { 140, 160 } };
};

TEST_F(TestInputTypingTest, RealTypingRaisesEditedWithTheWholeTextAndHidesThePlaceholder)
{
    const Palette& palette = *w.host->globals->palette;
    std::vector<std::string> edits;
    w.host->test_input.edited.set_handler([&](std::string text) { edits.push_back(std::move(text)); });

    EXPECT_TRUE(near_colour(pixel(20.5f, 50), opaque_argb(palette.accent_muted.get()))) << "a thin muted border";
    EXPECT_TRUE(near_colour(pixel(21.5f, 50), opaque_argb(palette.surface.get())));
    EXPECT_TRUE(placeholder_ink()) << "the placeholder shows while the field is empty";

    ASSERT_TRUE(w.click_at({ 160, 50 }));
    ASSERT_TRUE(w.settle_until([&] { return w.host->test_input.text_input.has_focus.get(); }));
    EXPECT_TRUE(near_colour(pixel(21.5f, 50), opaque_argb(palette.accent.get()))) << "a 2 px accent border";

    // Each step settles before the next, so that no key of one command overtakes the last of another.
    ASSERT_TRUE(w.xdotool("type --delay 30 'Hi there'"));
    ASSERT_TRUE(w.settle_until([&] { return text() == "Hi there"; })) << text();
    EXPECT_FALSE(placeholder_ink()) << "the typed text replaces the placeholder";
    ASSERT_TRUE(w.xdotool("key --delay 30 Return"));
    ASSERT_TRUE(w.settle_until([&] { return text() == "Hi there\n"; })) << "Return starts a new line";
    ASSERT_TRUE(w.xdotool("type --delay 30 'ok'"));
    ASSERT_TRUE(w.settle_until([&] { return text() == "Hi there\nok"; })) << text();
    EXPECT_TRUE(ink_in(28 + 6, 30, 60)) << "the first line is drawn at the top";

    const std::vector<std::string> expected { "H",          "Hi",          "Hi ",         "Hi t",
                                              "Hi th",      "Hi the",      "Hi ther",     "Hi there",
                                              "Hi there\n", "Hi there\no", "Hi there\nok" };
    EXPECT_EQ(edits, expected);

    ASSERT_TRUE(w.xdotool("key --delay 30 ctrl+a BackSpace"));
    ASSERT_TRUE(w.settle_until([&] { return text().empty(); })) << text();
    EXPECT_EQ(edits.back(), "") << "a deletion is an edit too";
    EXPECT_TRUE(placeholder_ink()) << "the placeholder is back";
}

} // namespace
} // namespace vexilo
