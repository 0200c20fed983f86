// The Win32 window adapter over a real HWND: styles and title from the window item, sizes, visibility,
// the close request (also one that releases the window), mouse and keyboard input reaching items, and a
// window procedure that no exception leaves.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tests/toolkit/win32/pump.h"
#include "tests/toolkit/win32/sample_component.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace toolkit {
namespace {

class WindowAdapterTest : public ::testing::Test {
protected:
    WindowAdapterTest()
    {
        rc = make_declared_component<test::Sample>();
        sample = static_cast<test::Sample*>(rc.record());
        auto made = sample->window_adapter_try_get();
        EXPECT_TRUE(made.has_value());
        adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*made);
        hwnd = adapter->hwnd();
    }
    ~WindowAdapterTest() override
    {
        adapter.reset();
        rc = ComponentRc();
    }
    SIZE client_size() const
    {
        RECT r {};
        GetClientRect(hwnd, &r);
        return { r.right, r.bottom };
    }
    LPARAM at(float x, float y) const
    {
        float s = adapter->window().scale_factor();
        return MAKELPARAM(int(x * s), int(y * s));
    }
    // The window item's icon, once the loop has come round.
    void set_item_icon(ImageSource image)
    {
        sample->window.icon.set(std::move(image));
        Context::current().run_turn();
        test::pump();
    }

    win32::Win32Backend backend;
    ComponentRc rc;
    test::Sample* sample = nullptr;
    std::shared_ptr<win32::Win32WindowAdapter> adapter;
    HWND hwnd = nullptr;
};

TEST_F(WindowAdapterTest, TakesTitleFrameTopmostAndSizeFromTheWindowItem)
{
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(adapter->native_handle(), reinterpret_cast<std::uintptr_t>(hwnd));
    wchar_t title[32] = {};
    GetWindowTextW(hwnd, title, 32);
    EXPECT_STREQ(title, L"Sample");
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_LAYERED); // the background is transparent
    float s = adapter->window().scale_factor();
    EXPECT_EQ(s, float(GetDpiForWindow(hwnd)) / 96.0f);
    SIZE size = client_size();
    EXPECT_EQ(size.cx, LONG(std::lround(200 * s)));
    EXPECT_EQ(size.cy, LONG(std::lround(120 * s)));

    sample->window.no_frame.set(false);
    sample->window.always_on_top.set(false);
    sample->window.title.set("Framed");
    Context::current().run_turn();
    // The client area keeps its size under the new frame (Wine's X11 driver may move it by a border
    // afterwards, without a window manager, so this is checked right away).
    EXPECT_EQ(client_size().cx, size.cx);
    test::pump();
    style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    GetWindowTextW(hwnd, title, 32);
    EXPECT_STREQ(title, L"Framed");
}

TEST(FramedWindow, OpensAtTheWindowItemsSize)
{
    // The frame's first size report (the placeholder the window was created with) must not win over the
    // declared size.
    win32::Win32Backend backend;
    ComponentRc rc = make_declared_component<test::Sample>();
    auto* sample = static_cast<test::Sample*>(rc.record());
    sample->window.no_frame.set(false);
    auto made = sample->window_adapter_try_get();
    ASSERT_TRUE(made.has_value());
    auto adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*made);
    // Checked right away: without a window manager, Wine's X11 driver later takes the frame off the client
    // area of a captioned window.
    RECT client {};
    GetClientRect(adapter->hwnd(), &client);
    float s = adapter->window().scale_factor();
    EXPECT_EQ(client.right, LONG(std::lround(200 * s)));
    EXPECT_EQ(client.bottom, LONG(std::lround(120 * s)));
    EXPECT_TRUE(GetWindowLongPtrW(adapter->hwnd(), GWL_STYLE) & WS_CAPTION);
    EXPECT_FLOAT_EQ(sample->window.width.get(), 200);
    adapter.reset();
    rc = ComponentRc();
}

// The icon's size and the colour at its centre as straight ARGB.
struct IconFacts {
    LONG width = 0, height = 0;
    std::uint32_t centre = 0;
};

IconFacts icon_facts(HICON icon)
{
    IconFacts facts;
    ICONINFO info {};
    if (!GetIconInfo(icon, &info))
        return facts;
    BITMAP bitmap {};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    facts.width = bitmap.bmWidth;
    facts.height = bitmap.bmHeight;
    BITMAPINFO request {};
    request.bmiHeader.biSize = sizeof(request.bmiHeader);
    request.bmiHeader.biWidth = bitmap.bmWidth;
    request.bmiHeader.biHeight = -bitmap.bmHeight;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(std::size_t(bitmap.bmWidth) * std::size_t(bitmap.bmHeight));
    HDC screen = GetDC(nullptr);
    if (GetDIBits(screen, info.hbmColor, 0, UINT(bitmap.bmHeight), pixels.data(), &request, DIB_RGB_COLORS) &&
        !pixels.empty())
        facts.centre =
            pixels[std::size_t(bitmap.bmHeight / 2) * std::size_t(bitmap.bmWidth) + std::size_t(bitmap.bmWidth / 2)];
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return facts;
}

HICON window_icon(HWND window, WPARAM kind)
{
    return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0));
}

TEST_F(WindowAdapterTest, WindowIconComesFromTheWindowItemsImage)
{
    auto big = [&] { return window_icon(hwnd, ICON_BIG); };
    auto small_icon = [&] { return window_icon(hwnd, ICON_SMALL); };
    EXPECT_EQ(big(), nullptr) << "no icon of its own yet";

    sample->window.icon.set(ImageSource::from_png(test::green_png));
    Context::current().run_turn();
    EXPECT_EQ(big(), nullptr) << "made when the loop comes round";
    test::pump();
    ASSERT_NE(big(), nullptr);
    ASSERT_NE(small_icon(), nullptr);
    UINT dpi = GetDpiForWindow(hwnd);
    IconFacts large = icon_facts(big());
    EXPECT_EQ(large.width, GetSystemMetricsForDpi(SM_CXICON, dpi));
    EXPECT_EQ(large.height, GetSystemMetricsForDpi(SM_CYICON, dpi));
    EXPECT_EQ(large.centre, 0xff008000u) << std::hex << large.centre; // the 4 x 4 green image, scaled up
    IconFacts little = icon_facts(small_icon());
    EXPECT_EQ(little.width, GetSystemMetricsForDpi(SM_CXSMICON, dpi));
    EXPECT_EQ(little.centre, 0xff008000u) << std::hex << little.centre;

    const std::uint8_t broken[] = { 0x89, 'P', 'N', 'G', 1, 2, 3 };
    set_item_icon(ImageSource::from_png(broken));
    EXPECT_EQ(big(), nullptr) << "an image that does not decode leaves no icon";
    set_item_icon(ImageSource::from_png(test::green_png));
    EXPECT_NE(big(), nullptr);
    set_item_icon(ImageSource());
    EXPECT_EQ(big(), nullptr);
    EXPECT_EQ(small_icon(), nullptr);
}

// The program gives its windows the icon from its resources right after they are made: that icon stays
// (a DPI change included) and the item's image is not put over it, until the item's icon changes.
TEST_F(WindowAdapterTest, AnIconSetFromOutsideStaysUntilTheItemsIconChanges)
{
    auto big = [&] { return window_icon(hwnd, ICON_BIG); };
    auto small_icon = [&] { return window_icon(hwnd, ICON_SMALL); };
    sample->window.icon.set(ImageSource::from_png(test::green_png));
    Context::current().run_turn();
    HICON outside = LoadIconW(nullptr, IDI_APPLICATION);
    ASSERT_NE(outside, nullptr);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(outside));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(outside));
    test::pump();
    EXPECT_EQ(big(), outside);
    EXPECT_EQ(small_icon(), outside);

    RECT rect {};
    GetWindowRect(hwnd, &rect);
    const UINT dpi = GetDpiForWindow(hwnd);
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
    test::pump();
    EXPECT_EQ(big(), outside) << "a DPI change keeps the icon set from outside";

    set_item_icon(ImageSource());
    EXPECT_EQ(big(), nullptr) << "the item's own icon (none) replaces it";
    set_item_icon(ImageSource::from_png(test::green_png));
    EXPECT_NE(big(), nullptr);
    EXPECT_NE(big(), outside);
}

TEST_F(WindowAdapterTest, SizesSetFromOutsideAreKept)
{
    adapter->set_size({ 333, 77 });
    test::pump();
    EXPECT_EQ(client_size().cx, 333);
    EXPECT_EQ(client_size().cy, 77);
    EXPECT_EQ(adapter->size(), (PhysicalSize { 333, 77 }));
    SetWindowPos(hwnd, nullptr, 0, 0, 251, 93, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    test::pump();
    EXPECT_EQ(adapter->size(), (PhysicalSize { 251, 93 }));
    float s = adapter->window().scale_factor();
    EXPECT_FLOAT_EQ(adapter->window().logical_size().width, 251 / s);
    adapter->set_position({ 40, 50 });
    EXPECT_EQ(adapter->position(), (PhysicalPoint { 40, 50 }));
}

TEST_F(WindowAdapterTest, ShowsHidesMinimisesAndRestores)
{
    ASSERT_TRUE(adapter->window().show());
    EXPECT_TRUE(adapter->visible());
    adapter->window().set_minimized(true);
    EXPECT_TRUE(adapter->is_minimized());
    adapter->window().set_minimized(false);
    EXPECT_FALSE(adapter->is_minimized());
    ASSERT_TRUE(adapter->window().hide());
    EXPECT_FALSE(adapter->visible());
}

TEST_F(WindowAdapterTest, CloseRequestIsAnsweredByTheApplication)
{
    ASSERT_TRUE(adapter->window().show());
    int asked = 0;
    adapter->on_close_requested([&] {
        ++asked;
        return win32::CloseRequestResponse::keep_window_shown;
    });
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(adapter->visible());
    EXPECT_TRUE(IsWindow(hwnd));
    adapter->on_close_requested([] { return win32::CloseRequestResponse::hide_window; });
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(adapter->visible());
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(WindowAdapterTest, ACloseRequestHandlerMayReleaseTheWindow)
{
    ASSERT_TRUE(adapter->window().show());
    adapter->on_close_requested([&] {
        rc = ComponentRc(); // the application lets go of the window
        return win32::CloseRequestResponse::hide_window;
    });
    adapter.reset(); // the component alone holds the window now
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd)) << "destroyed once the request was answered";
}

TEST_F(WindowAdapterTest, AThrowingBindingWhilePaintingDropsThatFrameOnly)
{
    sample->window.background.set(Brush(Color::from_rgb(0xffffff))); // opaque: drawn in WM_PAINT
    ASSERT_TRUE(adapter->window().show());
    test::pump();
    Property<bool> failing(true);
    sample->card.background.set_binding([&] {
        if (failing.get())
            throw std::runtime_error("no colour");
        return Brush(Color::from_rgb(0x00ff00));
    });
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd); // WM_PAINT, whose drawing throws
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE)) << "the paint was ended all the same";

    failing.set(false);
    test::pump();
    ASSERT_TRUE(adapter->frame_pixel(100, 30).has_value());
    EXPECT_EQ(*adapter->frame_pixel(100, 30), 0xff00ff00u) << "the next frame draws";
}

// Holds every GDI object the process can still make, so that the next one fails; lets go when destroyed.
class GdiObjectsUsedUp {
public:
    GdiObjectsUsedUp()
    {
        while (HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr))
            m_held.push_back(bitmap);
    }
    GdiObjectsUsedUp(const GdiObjectsUsedUp&) = delete;
    GdiObjectsUsedUp& operator=(const GdiObjectsUsedUp&) = delete;
    ~GdiObjectsUsedUp()
    {
        for (HBITMAP bitmap : m_held)
            DeleteObject(bitmap);
    }

private:
    std::vector<HBITMAP> m_held;
};

// Pumps until `done` holds or ten seconds have passed (ample: only a failure waits them out).
template <typename Done>
bool pump_until(Done done)
{
    const ULONGLONG give_up = GetTickCount64() + 10000;
    while (!done() && GetTickCount64() < give_up) {
        test::pump(1);
        Sleep(10);
    }
    return done();
}

TEST_F(WindowAdapterTest, AFrameThatCouldNotBeDrawnKeepsNoLaterChangeOffTheScreen)
{
    ASSERT_TRUE(adapter->window().show());
    test::pump();
    const FrameCounters before = adapter->frame_counters();
    {
        // A new size needs a new frame buffer, which cannot be made now.
        GdiObjectsUsedUp used_up;
        adapter->set_size({ 260, 140 });
        test::pump();
    }
    EXPECT_GT(adapter->frame_counters().frames_failed, before.frames_failed);
    EXPECT_TRUE(adapter->window().needs_redraw());

    sample->card.background.set(Brush(Color::from_rgb(0x00ff00)));
    EXPECT_TRUE(pump_until([&] { return adapter->frame_pixel(100, 30) == 0xff00ff00u; })) << "the change is drawn";
    EXPECT_TRUE(adapter->frame_pixel(250, 130).has_value()) << "at the new size";
    EXPECT_FALSE(adapter->window().needs_redraw());
    EXPECT_GT(adapter->frame_counters().frames_presented, before.frames_presented);
}

TEST_F(WindowAdapterTest, AFrameThatCouldNotBeDrawnIsDrawnLaterWithoutAnyChange)
{
    ASSERT_TRUE(adapter->window().show());
    test::pump();
    {
        GdiObjectsUsedUp used_up;
        adapter->set_size({ 260, 140 });
        test::pump();
    }
    ASSERT_TRUE(adapter->window().needs_redraw());
    EXPECT_TRUE(pump_until([&] { return !adapter->window().needs_redraw(); }));
    EXPECT_TRUE(adapter->frame_pixel(250, 130).has_value());
}

TEST_F(WindowAdapterTest, ADisplayChangeDrawsTheFrameAgain)
{
    ASSERT_TRUE(adapter->window().show());
    test::pump();
    const std::uint64_t presented = adapter->frame_counters().frames_presented;
    SendMessageW(hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
    test::pump();
    EXPECT_EQ(adapter->frame_counters().frames_presented, presented + 1);
}

TEST_F(WindowAdapterTest, MinimisedOrHiddenWindowKeepsNoFrameBufferAndDrawsItsChangesWhenShownAgain)
{
    // Layered (the sample's transparent background) and opaque alike.
    for (const bool opaque : { false, true }) {
        SCOPED_TRACE(opaque ? "opaque" : "layered");
        if (opaque)
            sample->window.background.set(Brush(Color::from_rgb(0xffffff)));
        sample->card.background.set(Brush(Color::from_rgb(0x2563eb)));
        ASSERT_TRUE(adapter->window().show());
        test::pump();
        const std::size_t shown_bytes = std::size_t(adapter->size().width) * adapter->size().height * 4;
        EXPECT_EQ(adapter->frame_buffer_bytes(), shown_bytes);
        EXPECT_EQ(adapter->frame_pixel(100, 30), 0xff2563ebu);

        adapter->window().set_minimized(true);
        test::pump();
        EXPECT_EQ(adapter->frame_buffer_bytes(), 0u);
        EXPECT_EQ(adapter->gdiplus_renderer().layer_bytes(), 0u);
        // A change while minimised draws nothing and fails no frame (which would retry again and again).
        const FrameCounters minimised = adapter->frame_counters();
        sample->card.background.set(Brush(Color::from_rgb(0x16a34a)));
        test::pump();
        Sleep(120);
        test::pump();
        EXPECT_EQ(adapter->frame_buffer_bytes(), 0u);
        EXPECT_EQ(adapter->frame_counters().frames_presented, minimised.frames_presented);
        EXPECT_EQ(adapter->frame_counters().frames_failed, minimised.frames_failed);

        adapter->window().set_minimized(false);
        if (!opaque)
            EXPECT_EQ(adapter->frame_pixel(100, 30), 0xff16a34au) << "a layered window is drawn before it shows";
        EXPECT_TRUE(pump_until([&] { return adapter->frame_pixel(100, 30) == 0xff16a34au; }))
            << "the restored window shows the change";
        EXPECT_EQ(adapter->frame_buffer_bytes(), shown_bytes);
        EXPECT_FALSE(adapter->window().needs_redraw());

        ASSERT_TRUE(adapter->window().hide());
        EXPECT_EQ(adapter->frame_buffer_bytes(), 0u);
        sample->card.background.set(Brush(Color::from_rgb(0xdc2626)));
        ASSERT_TRUE(adapter->window().show());
        EXPECT_TRUE(pump_until([&] { return adapter->frame_pixel(100, 30) == 0xffdc2626u; }))
            << "shown again, with the change made while hidden";
        ASSERT_TRUE(adapter->window().hide());
    }
}

TEST_F(WindowAdapterTest, ClickReachesTheTouchAreaWithCaptureWhilePressed)
{
    ASSERT_TRUE(adapter->window().show());
    test::pump();
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, at(50, 30));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 30));
    EXPECT_EQ(GetCapture(), hwnd);
    EXPECT_TRUE(sample->card_touch.pressed.get());
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at(50, 30));
    EXPECT_NE(GetCapture(), hwnd);
    EXPECT_EQ(sample->clicks, 1);
    EXPECT_TRUE(sample->card_touch.has_hover.get());
    SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(sample->card_touch.has_hover.get());
}

TEST_F(WindowAdapterTest, TypingReachesTheFocusedTextInput)
{
    ASSERT_TRUE(adapter->window().show());
    test::pump();
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 110));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at(50, 110));
    ASSERT_TRUE(sample->input.has_focus.get());
    for (wchar_t c : std::wstring(L"Ok\u00e9"))
        SendMessageW(hwnd, WM_CHAR, c, 0);
    SendMessageW(hwnd, WM_CHAR, 0xd83d, 0); // a surrogate pair arrives in two messages
    SendMessageW(hwnd, WM_CHAR, 0xde00, 0);
    EXPECT_EQ(sample->input.text.get(), "Ok\xc3\xa9\xf0\x9f\x98\x80");
    SendMessageW(hwnd, WM_KEYDOWN, VK_BACK, 0);
    SendMessageW(hwnd, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageW(hwnd, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(sample->input.text.get(), "Ok");
    SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(sample->input.has_focus.get());
}

TEST_F(WindowAdapterTest, CtrlShortcutsCopyAndPasteThroughTheClipboard)
{
    adapter->set_clipboard_text("from the clipboard \xc3\xa9");
    EXPECT_EQ(adapter->clipboard_text(), "from the clipboard \xc3\xa9");

    ASSERT_TRUE(adapter->window().show());
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    test::pump();
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 110));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at(50, 110));
    ASSERT_TRUE(sample->input.has_focus.get());
    for (wchar_t c : std::wstring(L"typed"))
        SendMessageW(hwnd, WM_CHAR, c, 0);
    // Real key strokes, so the keyboard state knows Ctrl is held; pumped until this thread's key state
    // has seen Ctrl go down (its toggle bit flips) and come up again, the chord's last event.
    auto chord = [](WORD key) {
        const SHORT toggle_before = GetKeyState(VK_CONTROL) & 1;
        INPUT inputs[4] = {};
        WORD order[4] = { VK_CONTROL, key, key, VK_CONTROL };
        for (int i = 0; i < 4; ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wVk = order[i];
            inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
        }
        if (SendInput(4, inputs, sizeof(INPUT)) != 4)
            return false;
        return pump_until([&] {
            const SHORT state = GetKeyState(VK_CONTROL);
            return (state & 1) != toggle_before && (state & 0x8000) == 0;
        });
    };
    ASSERT_EQ(GetFocus(), hwnd);
    ASSERT_TRUE(chord('A'));
    ASSERT_TRUE(chord('C'));
    EXPECT_TRUE(pump_until([&] { return adapter->clipboard_text() == "typed"; })) << adapter->clipboard_text();
    SendMessageW(hwnd, WM_KEYDOWN, VK_END, 0); // ends the selection
    ASSERT_TRUE(chord('V'));
    EXPECT_TRUE(pump_until([&] { return sample->input.text.get() == "typedtyped"; })) << sample->input.text.get();
}

} // namespace
} // namespace toolkit
