// The test field in a real window on the Win32 backend, typed into through the X server (xdotool): a real
// click focuses it and thickens its border to the accent colour, typing hides the placeholder and raises
// `edited` after every key with the whole text, Return starts a new line, and deleting everything shows
// the placeholder again. Pixels are probed in the adapter's last frame.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/win32/pump.h"
#include "tests/win32/test_window.h"
#include "toolkit/core/widget.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"
#include "ui/widgets/test_input.h"
#include "ui/window_globals.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using toolkit::Color;

struct Header : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    TestInput test_input;

    static toolkit::TreeDeclaration declaration()
    {
        return toolkit::item<&Header::window>({ toolkit::widget<&Header::test_input>() });
    }
};

std::uint32_t opaque_argb(Color c) { return 0xff000000u | (c.red() << 16) | (c.green() << 8) | c.blue(); }

bool near_colour(std::uint32_t a, std::uint32_t b, int tolerance = 3)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

class TestInputTypingTest : public ::testing::Test {
protected:
    TestInputTypingTest()
    {
        rc = toolkit::make_declared_component<Header>();
        host = static_cast<Header*>(rc.record());
        host->globals = new_window_globals(host->self());
        toolkit::init_widgets(*host, host->globals);
        toolkit::set_geometry(host->window, 0, 0, 400, 120);
        host->window.no_frame.set(true);
        host->window.always_on_top.set(true);
        host->window.title.set("Test input typing");
        toolkit::assign(host->window.background,
                        [palette = host->globals->palette] { return palette->background.get(); });
        toolkit::set_geometry(host->test_input, 20, 20, 300, 62);
        host->test_input.placeholder.set("Type here to test");
        auto made = window_adapter_try_get(*host->globals);
        EXPECT_TRUE(made.has_value());
        adapter = std::static_pointer_cast<toolkit::win32::Win32WindowAdapter>(*made);
        toolkit::user_init_widgets(*host);
        hwnd = adapter->hwnd();
        adapter->set_position({ 140, 160 });
        EXPECT_TRUE(adapter->window().show());
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        toolkit::test::pump();
    }
    ~TestInputTypingTest() override
    {
        adapter.reset();
        rc = toolkit::ComponentRc();
    }

    bool settle_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms)
    {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            toolkit::test::pump(1);
            Sleep(10);
        }
        return true;
    }
    bool xdotool(const std::string& command) const
    {
        std::string id = std::to_string(testing::x11_window_of(hwnd));
        return testing::run_unix_shell("xdotool windowfocus --sync " + id + " " + command);
    }
    // A pixel of a fresh frame at logical coordinates.
    std::uint32_t pixel(float x, float y)
    {
        EXPECT_TRUE(adapter->paint_now());
        const float s = adapter->window().scale_factor();
        return adapter->frame_pixel(std::uint32_t(x * s), std::uint32_t(y * s)).value_or(0xdeadbeef);
    }
    // Whether any pixel of the row of logical points differs from the field's fill: ink of a text.
    bool ink_in(float y, float from_x, float to_x)
    {
        EXPECT_TRUE(adapter->paint_now());
        const float s = adapter->window().scale_factor();
        const std::uint32_t fill = opaque_argb(host->globals->palette->surface.get());
        for (float x = from_x; x < to_x; x += 1 / s)
            if (!near_colour(adapter->frame_pixel(std::uint32_t(x * s), std::uint32_t(y * s)).value_or(fill), fill, 24))
                return true;
        return false;
    }
    // Right of where "Hi there" ends, within the placeholder's line.
    bool placeholder_ink() { return ink_in(28 + 6, 95, 140); }
    const std::string& text() const { return host->test_input.text.get(); }

    testing::ForegroundLock lock;
    toolkit::win32::Win32Backend backend;
    toolkit::ComponentRc rc;
    Header* host = nullptr;
    std::shared_ptr<toolkit::win32::Win32WindowAdapter> adapter;
    HWND hwnd = nullptr;
};

TEST_F(TestInputTypingTest, RealTypingRaisesEditedWithTheWholeTextAndHidesThePlaceholder)
{
    const Palette& palette = *host->globals->palette;
    std::vector<std::string> edits;
    host->test_input.edited.set_handler([&](std::string text) { edits.push_back(std::move(text)); });

    EXPECT_TRUE(near_colour(pixel(20.5f, 50), opaque_argb(palette.accent_muted.get()))) << "a thin muted border";
    EXPECT_TRUE(near_colour(pixel(21.5f, 50), opaque_argb(palette.surface.get())));
    EXPECT_TRUE(placeholder_ink()) << "the placeholder shows while the field is empty";

    ASSERT_TRUE(xdotool("mousemove --window " + std::to_string(testing::x11_window_of(hwnd)) + " 160 50 click 1"));
    ASSERT_TRUE(settle_until([&] { return host->test_input.text_input.has_focus.get(); }));
    EXPECT_TRUE(near_colour(pixel(21.5f, 50), opaque_argb(palette.accent.get()))) << "a 2 px accent border";

    // Each step settles before the next, so that no key of one command overtakes the last of another.
    ASSERT_TRUE(xdotool("type --delay 30 'Hi there'"));
    ASSERT_TRUE(settle_until([&] { return text() == "Hi there"; })) << text();
    EXPECT_FALSE(placeholder_ink()) << "the typed text replaces the placeholder";
    ASSERT_TRUE(xdotool("key --delay 30 Return"));
    ASSERT_TRUE(settle_until([&] { return text() == "Hi there\n"; })) << "Return starts a new line";
    ASSERT_TRUE(xdotool("type --delay 30 'ok'"));
    ASSERT_TRUE(settle_until([&] { return text() == "Hi there\nok"; })) << text();
    EXPECT_TRUE(ink_in(28 + 6, 30, 60)) << "the first line is drawn at the top";

    const std::vector<std::string> expected { "H",          "Hi",          "Hi ",         "Hi t",
                                              "Hi th",      "Hi the",      "Hi ther",     "Hi there",
                                              "Hi there\n", "Hi there\no", "Hi there\nok" };
    EXPECT_EQ(edits, expected);

    ASSERT_TRUE(xdotool("key --delay 30 ctrl+a BackSpace"));
    ASSERT_TRUE(settle_until([&] { return text().empty(); })) << text();
    EXPECT_EQ(edits.back(), "") << "a deletion is an edit too";
    EXPECT_TRUE(placeholder_ink()) << "the placeholder is back";
}

} // namespace
} // namespace vexilo
