// Input from the real desktop reaching a toolkit window's text inputs: IME text committed through the
// input context, the I-beam cursor over text inputs, and keys typed through the X server (xdotool), with
// Shift+arrow selection and Ctrl+A/C/V through the real clipboard, a paste with line breaks into a
// single-line input, and typing into a multi-line input that wraps at word boundaries from the top.

#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include <chrono>
#include <string>

#include "tests/toolkit/win32/pump.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"
#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace toolkit {
namespace {

using namespace std::chrono_literals;

// An opaque window with a text input at the top, a plain area below it and a multi-line input at the
// bottom.
struct Form : DeclaredComponent {
    WindowItem window;
    TextInput input;
    FillRectangle plain;
    TextInput notes;
    static TreeDeclaration declaration()
    {
        return item<&Form::window>({ item<&Form::input>(), item<&Form::plain>(), item<&Form::notes>() });
    }
    Form()
    {
        window.width.set(240);
        window.height.set(180);
        window.title.set("Real input");
        window.no_frame.set(true);
        window.always_on_top.set(true);
        input.x.set(10);
        input.y.set(10);
        input.width.set(220);
        input.height.set(24);
        plain.y.set(50);
        plain.width.set(240);
        plain.height.set(50);
        plain.background.set(Brush(Color::from_rgb(0xdddddd)));
        notes.x.set(10);
        notes.y.set(104);
        notes.width.set(130);
        notes.height.set(70);
        notes.single_line.set(false);
        notes.wrap.set(TextWrap::word_wrap);
        notes.font_size.set(14);
    }
};

class RealInput : public ::testing::Test {
protected:
    RealInput()
    {
        rc = make_declared_component<Form>();
        form = static_cast<Form*>(rc.record());
        auto made = form->window_adapter_try_get();
        EXPECT_TRUE(made.has_value());
        adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*made);
        hwnd = adapter->hwnd();
        adapter->set_position({ 120, 140 });
        EXPECT_TRUE(adapter->window().show());
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        test::pump();
        auto index = form->find("input");
        EXPECT_TRUE(index && adapter->window().set_focus_item(*index, FocusReason::programmatic));
    }
    ~RealInput() override
    {
        adapter.reset();
        rc = ComponentRc();
    }
    // Pumps the window's messages and the toolkit's turns until the condition holds or time is up.
    bool settle_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms)
    {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            test::pump(1);
            Sleep(10);
        }
        return true;
    }
    // A point of the window's client area (logical pixels) on the screen.
    POINT screen_point(float x, float y) const
    {
        float s = adapter->window().scale_factor();
        POINT p { LONG(x * s), LONG(y * s) };
        ClientToScreen(hwnd, &p);
        return p;
    }
    // Real key events through the X server to the window, which Wine reads as the keyboard's own.
    bool xdotool(const std::string& command) const { return vexilo::testing::xdotool_to_window(hwnd, command); }
    const std::string& text() const { return form->input.text.get(); }

    vexilo::testing::ForegroundLock lock;
    win32::Win32Backend backend;
    ComponentRc rc;
    Form* form = nullptr;
    std::shared_ptr<win32::Win32WindowAdapter> adapter;
    HWND hwnd = nullptr;
};

TEST_F(RealInput, ImeCharactersAreTyped)
{
    for (wchar_t c : std::wstring(L"\u65e5\u672c\xd83d\xde00"))
        SendMessageW(hwnd, WM_IME_CHAR, c, 1);
    EXPECT_EQ(text(), "\xe6\x97\xa5\xe6\x9c\xac\xf0\x9f\x98\x80");
}

// Wine's built-in IME takes a composition string from the program and commits it on request, sending the
// window WM_IME_COMPOSITION with GCS_RESULTSTR, so the whole path through the input context runs here.
TEST_F(RealInput, ImeCompositionIsTypedOnceWhenCommitted)
{
    ASSERT_EQ(GetFocus(), hwnd);
    form->input.text.set("a");
    form->input.cursor_position.set(1);
    form->input.anchor_position.set(1);
    HIMC context = ImmGetContext(hwnd);
    ASSERT_NE(context, nullptr);
    ImmSetOpenStatus(context, TRUE);
    const std::wstring composed = L"\u6f22\u5b57";
    ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(composed.c_str()),
                                         DWORD(composed.size() * sizeof(wchar_t)), nullptr, 0));
    test::pump();
    EXPECT_EQ(text(), "a") << "text still being composed is not typed";
    ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    EXPECT_TRUE(settle_until([&] { return text() != "a"; }, 2000ms));
    test::pump();
    EXPECT_EQ(text(), "a\xe6\xbc\xa2\xe5\xad\x97") << "the committed text, once";
    ImmSetOpenStatus(context, FALSE);
    ImmReleaseContext(hwnd, context);
}

TEST_F(RealInput, CursorIsAnIBeamOverTheTextInputAndAnArrowElsewhere)
{
    HCURSOR ibeam = LoadCursorW(nullptr, IDC_IBEAM);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    auto current = [] {
        CURSORINFO info {};
        info.cbSize = sizeof(info);
        return GetCursorInfo(&info) ? info.hCursor : nullptr;
    };
    auto point_at = [&](float x, float y) {
        POINT p = screen_point(x, y);
        SetCursorPos(p.x, p.y);
    };
    point_at(100, 22);
    EXPECT_TRUE(settle_until([&] { return current() == ibeam; })) << "over the input";
    EXPECT_EQ(GetCursor(), ibeam);
    point_at(100, 75);
    EXPECT_TRUE(settle_until([&] { return current() == arrow; })) << "over the plain area";
    point_at(20, 15);
    EXPECT_TRUE(settle_until([&] { return current() == ibeam; })) << "back over the input";
}

TEST_F(RealInput, TypedKeysSelectionAndClipboardShortcuts)
{
    ASSERT_TRUE(xdotool("type --delay 30 'Hello world 42'"));
    EXPECT_TRUE(settle_until([&] { return text() == "Hello world 42"; })) << text();

    ASSERT_TRUE(xdotool("key --delay 30 shift+Left shift+Left"));
    EXPECT_TRUE(settle_until([&] {
        return form->input.anchor_position.get() == 14 && form->input.cursor_position.get() == 12;
    })) << form->input.anchor_position.get()
        << " " << form->input.cursor_position.get();
    ASSERT_TRUE(xdotool("key --delay 30 ctrl+c"));
    EXPECT_TRUE(settle_until([&] { return adapter->clipboard_text() == "42"; })) << adapter->clipboard_text();
    ASSERT_TRUE(xdotool("type --delay 30 '!'"));
    EXPECT_TRUE(settle_until([&] { return text() == "Hello world !"; })) << "the selection is replaced: " << text();

    ASSERT_TRUE(xdotool("key --delay 30 ctrl+a ctrl+c End ctrl+v"));
    EXPECT_TRUE(settle_until([&] { return text() == "Hello world !Hello world !"; })) << text();
    EXPECT_EQ(adapter->clipboard_text(), "Hello world !");
}

TEST_F(RealInput, PasteWithLineBreaksIntoASingleLineInputKeepsTheFirstLine)
{
    int accepted = 0;
    form->input.accepted.set_handler([&](std::string) { ++accepted; });
    adapter->set_clipboard_text("sk-test-key\r\nsecond line\r\n");
    ASSERT_TRUE(xdotool("key --delay 30 ctrl+v"));
    EXPECT_TRUE(settle_until([&] { return text() == "sk-test-key"; })) << text();
    ASSERT_TRUE(xdotool("type --delay 30 '!'"));
    ASSERT_TRUE(xdotool("key --delay 30 Return"));
    EXPECT_TRUE(settle_until([&] { return accepted == 1; }));
    EXPECT_EQ(text(), "sk-test-key!") << "Return accepts and adds nothing";
}

TEST_F(RealInput, TypingIntoAMultiLineInputWrapsAtWordsFromTheTop)
{
    ASSERT_TRUE(adapter->window().set_focus_item(*form->find("notes"), FocusReason::programmatic));
    // Each step settles before the next, so that no key of one command overtakes the last of another.
    const std::string first_line = "alpha beta gamma delta epsilon";
    ASSERT_TRUE(xdotool("type --delay 20 '" + first_line + "'"));
    ASSERT_TRUE(settle_until([&] { return form->notes.text.get() == first_line; })) << form->notes.text.get();
    ASSERT_TRUE(xdotool("key --delay 20 Return"));
    ASSERT_TRUE(settle_until([&] { return form->notes.text.get() == first_line + "\n"; }));
    ASSERT_TRUE(xdotool("type --delay 20 'zeta'"));
    const std::string expected = first_line + "\nzeta";
    EXPECT_TRUE(settle_until([&] { return form->notes.text.get() == expected; })) << form->notes.text.get();

    // Where the laid-out characters are: no word is split, the text wraps onto more than one line before
    // the break, and the line after the break starts at the left.
    TextLayout& layout = adapter->text_layout();
    const FontRequest font = form->notes.font();
    const float width = form->notes.width.get();
    auto caret = [&](std::size_t offset) { return layout.caret_rect(expected, font, width, offset); };
    for (std::size_t start = 0; start < 30;) {
        std::size_t end = expected.find_first_of(" \n", start);
        EXPECT_EQ(caret(start).y, caret(end - 1).y) << "the word at " << start << " is on one line";
        start = end + 1;
    }
    const float line = caret(0).height;
    EXPECT_EQ(caret(0).y, 0);
    EXPECT_GE(caret(23).y, line) << "\"epsilon\" is past the first line";
    EXPECT_EQ(caret(31).x, caret(0).x) << "the line after the break starts where the first does";
    EXPECT_GT(caret(31).y, caret(23).y);

    // Drawn from the top: ink on the first line, none in the input's last rows below the text.
    ASSERT_TRUE(adapter->paint_now());
    const float s = adapter->window().scale_factor();
    auto dark_pixels = [&](float top, float bottom) {
        int count = 0;
        for (auto y = std::uint32_t(top * s); y < std::uint32_t(bottom * s); ++y)
            for (auto x = std::uint32_t(10 * s); x < std::uint32_t(140 * s); ++x)
                count += (adapter->frame_pixel(x, y).value_or(0xffffffff) & 0xff) < 0x80;
        return count;
    };
    const float text_bottom = 104 + caret(expected.size()).y + line;
    ASSERT_LT(text_bottom, 170) << "the test needs empty rows below the text";
    EXPECT_GT(dark_pixels(104, 104 + line), 20);
    EXPECT_EQ(dark_pixels(text_bottom + 1, 174), 0);
}

} // namespace
} // namespace toolkit
