// The overlay window handling on the real overlay window and the Win32 backend: styling, moving and
// sizing without ever taking the foreground, click-through, the panel on the screen where the view puts
// it and above a window opened over it, fitting into the work area and the status colours. One overlay
// window and one helper window serve the whole suite (making windows is slow here).

#include "src/overlay_window/overlay_window_ops_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "src/overlay/overlay_units.h"
#include "src/overlay/placement.h"
#include "src/overlay/placement_seams.h"
#include "src/overlay/window_rules.h"
#include "src/win32/display.h"
#include "tests/toolkit/win32/pump.h"
#include "tests/win32/test_window.h"
#include "toolkit/core/clock.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"
#include "ui/theme_application.h"

namespace vexilo {
namespace {

using toolkit::Color;

constexpr std::uint32_t dracula_panel_rgb = 0x0f172a; // theme 0's panel background
constexpr LONG_PTR styled_bits = WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
// How long the X server and the screen may take to show a change: ample, since only a failure waits it out.
constexpr std::chrono::milliseconds screen_patience { 15000 };

// The helper window below the overlay counts the left presses that reach it.
std::atomic<int> helper_presses { 0 };
WNDPROC helper_original_proc = nullptr;

LRESULT CALLBACK counting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_LBUTTONDOWN)
        ++helper_presses;
    return CallWindowProcW(helper_original_proc, window, message, wparam, lparam);
}

bool near_rgb(COLORREF pixel, std::uint32_t rgb, int tolerance = 6)
{
    return std::abs(int(GetRValue(pixel)) - int((rgb >> 16) & 0xff)) <= tolerance &&
        std::abs(int(GetGValue(pixel)) - int((rgb >> 8) & 0xff)) <= tolerance &&
        std::abs(int(GetBValue(pixel)) - int(rgb & 0xff)) <= tolerance;
}

COLORREF screen_pixel(POINT at)
{
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return pixel;
}

// Whether the X server stacks `upper`'s X window above `lower`'s: xwininfo lists the root's children from
// the top, so the first of the two it names is the upper one.
bool x_stacked_above(HWND upper, HWND lower)
{
    const auto hex = [](HWND window) {
        std::ostringstream text;
        text << "0x" << std::hex << testing::x11_window_of(window);
        return text.str();
    };
    const std::string a = hex(upper), b = hex(lower);
    return testing::run_unix_shell("xwininfo -root -children | awk -v a=" + a + " -v b=" + b +
                                   " '$1 == a { print a; exit } $1 == b { print b; exit }' | grep -q -x " + a);
}

// What the suite shares, made once: the clock for the colour animation, the backend, the overlay and a
// helper window that holds the foreground.
struct Desktop {
    toolkit::ManualClock clock;
    toolkit::ScopedClock clock_scope { clock };
    toolkit::win32::Win32Backend backend;
    std::optional<OverlayWindow> overlay;
    std::shared_ptr<toolkit::win32::Win32WindowAdapter> adapter;
    testing::SuiteWindow helper;
    RelaxedCell<bool> styled { false };
};

class OverlayWindowOpsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new Desktop;
        auto made = overlay_window_new();
        if (!made)
            return;
        desktop->overlay.emplace(std::move(*made));
        desktop->adapter = std::static_pointer_cast<toolkit::win32::Win32WindowAdapter>(
            window_adapter_if_exists(*desktop->overlay->inner().globals));
        desktop->overlay->set_panel_opacity(1.0f);
        apply_theme_to_overlay(*desktop->overlay, 0);
        desktop->overlay->set_debug_visible(false);
        (void)overlay_window_show(*desktop->overlay);
        toolkit::test::pump();
        desktop->helper.open(L"Overlay ops helper", 100, 100, 800, 500);
        if (desktop->helper.get())
            helper_original_proc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(desktop->helper.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting_proc)));
    }
    static void TearDownTestSuite()
    {
        desktop->adapter.reset();
        desktop->overlay.reset();
        desktop->helper.close();
        delete desktop;
        desktop = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(desktop->overlay && desktop->adapter) << "no overlay window";
        ASSERT_TRUE(desktop->helper.get()) << "no helper window";
        SetForegroundWindow(desktop->helper.get());
        testing::pump_messages(std::chrono::milliseconds(20));
    }

    const OverlayWindow& overlay() const { return *desktop->overlay; }
    HWND hwnd() const { return desktop->adapter->hwnd(); }
    toolkit::Window& window() const { return overlay_window_get_window(overlay()); }
    float scale() const { return window_dpi_scale(window()).value_or(1.0f); }

    void ensure_styled() { ASSERT_TRUE(style_overlay_window(window(), desktop->styled).has_value()); }

    // Lets the colour animation finish on the injected clock, runs the loop and draws a frame.
    void settle()
    {
        desktop->clock.advance(toolkit::Milliseconds(100));
        toolkit::test::pump();
        desktop->adapter->paint_now();
        toolkit::test::pump(1);
    }

    RECT rect() const
    {
        RECT r {};
        GetWindowRect(hwnd(), &r);
        return r;
    }

    static ScreenRect work_area() { return monitor_info_for_rect(ScreenRect::make(10, 10, 11, 11)).value(); }

    // A panel view at a position, 400 by 80 logical.
    static OverlayView panel_view(std::int32_t x, std::int32_t y, std::uint32_t provider = 0, bool from_ai = false)
    {
        OverlayView view;
        view.panel_visible = true;
        view.x = x;
        view.y = y;
        view.width = 400;
        view.height = 80;
        view.provider = provider;
        view.from_ai = from_ai;
        view.anchor_summary = "summary";
        view.translated_text = "Hola";
        view.status_line = "shown";
        return view;
    }

    static Desktop* desktop;
};

Desktop* OverlayWindowOpsTest::desktop = nullptr;

TEST_F(OverlayWindowOpsTest, StylingSetsExactlyItsBitsOnceAndKeepsPerPixelAlpha)
{
    // No native window yet: success, and the guard stays open, so that the next call styles the window.
    RelaxedCell<bool> guard { false };
    {
        toolkit::headless::HeadlessWindowAdapter headless;
        EXPECT_TRUE(style_overlay_window(headless.window(), guard).has_value());
        EXPECT_FALSE(guard.load());
    }

    const LONG_PTR before = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) | WS_EX_APPWINDOW;
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, before);
    ASSERT_TRUE(style_overlay_window(window(), guard).has_value());
    EXPECT_TRUE(guard.load());
    desktop->styled.store(true);
    // The window was topmost before (the toolkit's always-on-top) and stays so.
    const LONG_PTR after = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
    EXPECT_EQ(after, (before & ~LONG_PTR(WS_EX_APPWINDOW)) | styled_bits) << std::hex << after;
    EXPECT_TRUE(after & WS_EX_TOPMOST);
    EXPECT_TRUE(IsWindowVisible(hwnd()));
    EXPECT_NE(GetForegroundWindow(), hwnd());

    // The guard holds: a second call changes nothing, even what someone else changed since.
    const LONG_PTR styled = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, styled & ~LONG_PTR(WS_EX_TOOLWINDOW));
    EXPECT_TRUE(style_overlay_window(window(), guard).has_value());
    EXPECT_EQ(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE), styled & ~LONG_PTR(WS_EX_TOOLWINDOW));
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, styled);

    // The toolkit still draws with per-pixel alpha, and its restoring keeps every styled bit.
    apply_view(overlay(), panel_view(300, 300));
    settle();
    EXPECT_TRUE(desktop->adapter->paint_now());
    EXPECT_GE(desktop->adapter->layered_restorations(), 1);
    EXPECT_EQ(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & styled_bits, styled_bits);
    EXPECT_EQ(desktop->adapter->frame_pixel(0, 0).value_or(1) >> 24, 0u); // transparent outside the body
}

TEST_F(OverlayWindowOpsTest, ShowingAndMovingNeverTakeTheForeground)
{
    ensure_styled();
    ShowWindow(hwnd(), SW_HIDE); // the next move shows it again
    testing::pump_messages(std::chrono::milliseconds(20));
    const HWND before = GetForegroundWindow();
    ASSERT_EQ(before, desktop->helper.get());

    const ScreenRect work = work_area();
    AnchorSnapshot anchor;
    anchor.work_area = work;
    for (int i = 0; i < 200; ++i) {
        OverlayView view = panel_view(150 + (i * 37) % 700, 150 + (i * 53) % 500, std::uint32_t(i % 2), i % 3 == 0);
        if (i % 5 == 3) {
            view.panel_visible = false;
            view.dot_visible = true;
            view.width = view.height = 22;
        }
        if (i % 7 == 6)
            view = hidden_view("Overlay disabled");
        apply_view(overlay(), view);
        if (i % 10 == 0) {
            anchor.target = ScreenRect::make(view.x, view.y, view.x + 2, view.y + 20);
            place_at_anchor(overlay(), anchor);
            fit_window(overlay());
        }
        toolkit::test::pump(1);
        if (i == 0) {
            EXPECT_TRUE(IsWindowVisible(hwnd()));
        }
    }
    settle();
    EXPECT_EQ(GetForegroundWindow(), before);
    EXPECT_NE(GetActiveWindow(), hwnd());
}

TEST_F(OverlayWindowOpsTest, PlacingLiftsThePanelAboveAWindowOpenedOverIt)
{
    ensure_styled();
    apply_view(overlay(), panel_view(300, 250));
    settle();
    const float s = scale();
    AnchorSnapshot anchor;
    anchor.target = ScreenRect::make(500, 280, 502, 300);
    anchor.work_area = work_area();
    struct Case {
        const char* name;
        std::function<void()> place;
        POINT body; // a point of the panel's fill where it lands
    };
    const Case cases[] {
        { "apply_view",
          [&] { apply_view(overlay(), panel_view(400, 300)); },
          { 400 + to_physical(370, s), 300 + to_physical(50, s) } },
        { "place_at_anchor",
          [&] { place_at_anchor(overlay(), anchor); },
          { 500 + to_physical(370, s), 312 + to_physical(50, s) } },
    };
    for (const Case& c : cases) {
        // Another application's window opens over the panel and takes the foreground: the X server
        // stacks a new window on top, above the overlay's, while the Win32 z-order keeps the overlay first.
        const UniqueWindow opened =
            testing::make_test_window(L"Opened over the overlay", 250, 200, 800, 400, WS_POPUP | WS_BORDER);
        ASSERT_TRUE(opened) << c.name;
        ASSERT_TRUE(testing::pump_until([&] { return GetForegroundWindow() == opened.get(); })) << c.name;
        ASSERT_NE(testing::x11_window_of(hwnd()), 0u);
        ASSERT_NE(testing::x11_window_of(opened.get()), 0u);
        ASSERT_TRUE(x_stacked_above(opened.get(), hwnd())) << c.name << ": the new window is not over the overlay";
        EXPECT_EQ(GetWindow(hwnd(), GW_HWNDFIRST), hwnd()) << c.name;

        // The next placement puts the panel back on top, on the screen too, and leaves the foreground.
        c.place();
        settle();
        EXPECT_TRUE(testing::pump_until(
            [&] { return x_stacked_above(hwnd(), opened.get()) && near_rgb(screen_pixel(c.body), dracula_panel_rgb); },
            screen_patience))
            << c.name;
        EXPECT_TRUE(x_stacked_above(hwnd(), opened.get())) << c.name;
        const COLORREF inside = screen_pixel(c.body);
        EXPECT_TRUE(near_rgb(inside, dracula_panel_rgb)) << c.name << " " << std::hex << inside;
        EXPECT_TRUE(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) << c.name;
        EXPECT_EQ(GetForegroundWindow(), opened.get()) << c.name;
        EXPECT_NE(GetActiveWindow(), hwnd()) << c.name;
    }
}

// One SetWindowPos as the stacking seam records it.
struct Restack {
    HWND insert_after;
    int x, y;
    UINT flags;
    bool operator==(const Restack&) const = default;
    friend void PrintTo(const Restack& r, std::ostream* out)
    {
        *out << "{ after " << r.insert_after << ", " << r.x << ", " << r.y << ", flags 0x" << std::hex << r.flags
             << std::dec << " }";
    }
};

TEST(OverlayStacking, OnlyUnderWineDoesAWindowAlreadyFirstStepDownBeforeItIsRaised)
{
    HWND overlay = reinterpret_cast<HWND>(0x1234), other = reinterpret_cast<HWND>(0x5678);
    constexpr UINT raise = SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    constexpr UINT step_down = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    const Restack raised { HWND_TOPMOST, 40, 60, raise };
    struct Case {
        const char* name;
        bool wine;
        HWND first;
        std::vector<Restack> calls;
    };
    const Case cases[] = {
        { "Windows, first", false, overlay, { raised } },
        { "Windows, covered", false, other, { raised } },
        { "Wine, first", true, overlay, { { HWND_NOTOPMOST, 0, 0, step_down }, raised } },
        { "Wine, covered", true, other, { raised } },
    };
    for (const Case& c : cases) {
        std::vector<Restack> calls;
        OverlayStacking system;
        system.step_down_when_first = c.wine;
        system.first_window = [&](HWND) { return c.first; };
        system.set_window_pos = [&](HWND window, HWND after, int x, int y, UINT flags) {
            EXPECT_EQ(window, overlay) << c.name;
            calls.push_back({ after, x, y, flags });
            return true;
        };
        move_overlay_window(system, overlay, 40, 60);
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST(OverlayStacking, TheProgramStepsDownOnlyWhereItRunsUnderWine)
{
    // The test programs run under Wine, and so does the window whose opening over the panel is tested above.
    EXPECT_TRUE(win32_overlay_stacking().step_down_when_first);
}

// A left click at a screen point through SendInput.
void click_at(POINT at)
{
    const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = LONG((at.x * 65535 + screen_w / 2) / (screen_w - 1));
        input.mi.dy = LONG((at.y * 65535 + screen_h / 2) / (screen_h - 1));
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    ASSERT_EQ(SendInput(3, inputs, sizeof(INPUT)), 3u);
}

TEST_F(OverlayWindowOpsTest, ClicksPassThroughToTheWindowBelow)
{
    ensure_styled();
    apply_view(overlay(), panel_view(300, 250));
    settle();
    const RECT r = rect();
    const POINT at { r.left + 100, r.top + 40 };

    // Without click-through the overlay itself would take the click.
    const LONG_PTR styled = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, styled & ~LONG_PTR(WS_EX_TRANSPARENT));
    EXPECT_EQ(WindowFromPoint(at), hwnd());
    helper_presses = 0;
    click_at(at);
    testing::pump_messages(std::chrono::milliseconds(300));
    EXPECT_EQ(helper_presses.load(), 0);
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, styled);

    ASSERT_EQ(WindowFromPoint(at), desktop->helper.get()); // the overlay is invisible to hit tests
    helper_presses = 0;
    click_at(at);
    EXPECT_TRUE(testing::pump_until([] { return helper_presses.load() > 0; }, std::chrono::milliseconds(3000)));
    EXPECT_EQ(GetForegroundWindow(), desktop->helper.get());
}

TEST_F(OverlayWindowOpsTest, ScreenShowsThePanelWhereTheViewPutsIt)
{
    ensure_styled();
    AnchorSnapshot anchor;
    anchor.target = ScreenRect::make(420, 330, 422, 350);
    anchor.work_area = work_area();
    PanelLayout layout;
    layout.auto_height = false;
    layout.fixed_height = 80;
    OverlayView view = place_panel(win32_placement_seams(), anchor, layout, "summary", "Hola", false, 0, "");
    ASSERT_EQ(view.x, 420);
    ASSERT_EQ(view.y, 350 + 12);
    apply_view(overlay(), view);
    settle();

    const RECT r = rect();
    EXPECT_EQ(r.left, view.x);
    EXPECT_EQ(r.top, view.y);
    const float s = scale();
    const int right = view.x + int(view.width * s), bottom = view.y + int(view.height * s);
    // Once the screen shows the new frame: the panel's fill at both points inside its body.
    EXPECT_TRUE(testing::pump_until(
        [&] {
            return near_rgb(screen_pixel({ right - 30, view.y + int(50 * s) }), dracula_panel_rgb) &&
                near_rgb(screen_pixel({ view.x + int(200 * s), bottom - int(8 * s) }), dracula_panel_rgb);
        },
        screen_patience))
        << "the panel was never shown";
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // Inside the panel body, clear of the text and the status bar: the panel fill.
    const COLORREF inside = GetPixel(screen, right - 30, view.y + int(50 * s));
    const COLORREF inside_low = GetPixel(screen, view.x + int(200 * s), bottom - int(8 * s));
    // Beside the window: the helper window, not the panel.
    const COLORREF left_of = GetPixel(screen, view.x - 6, view.y + int(40 * s));
    const COLORREF below = GetPixel(screen, view.x + int(200 * s), bottom + 6);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(near_rgb(inside, dracula_panel_rgb)) << std::hex << inside;
    EXPECT_TRUE(near_rgb(inside_low, dracula_panel_rgb)) << std::hex << inside_low;
    EXPECT_FALSE(near_rgb(left_of, dracula_panel_rgb, 40)) << std::hex << left_of;
    EXPECT_FALSE(near_rgb(below, dracula_panel_rgb, 40)) << std::hex << below;
}

TEST_F(OverlayWindowOpsTest, FitPushesTheWindowBackAndShrinksAnOversizeOne)
{
    ensure_styled();
    const ScreenRect work = work_area();
    const float s = scale();
    apply_view(overlay(), panel_view(300, 300));
    settle();

    // Partly off the bottom-right corner: pushed back inside at its size.
    move_overlay_window(window(), work.right - 100, work.bottom - 20);
    fit_window(overlay());
    const std::int32_t pw = to_physical(400, s), ph = to_physical(80, s);
    RECT r = rect();
    EXPECT_EQ(r.left, work.right - pw);
    EXPECT_EQ(r.top, work.bottom - ph);
    EXPECT_EQ(r.right - r.left, pw);
    EXPECT_EQ(r.bottom - r.top, ph);
    EXPECT_EQ(overlay().get_panel_width(), 400.0f);

    // Larger than the work area: shrunk to it, and the panel properties hold the shrunk logical size.
    overlay().set_panel_width(float(work.width() * 2));
    overlay().set_panel_height(float(work.height() + 500));
    fit_window(overlay());
    r = rect();
    EXPECT_EQ(r.left, work.left);
    EXPECT_EQ(r.top, work.top);
    EXPECT_EQ(r.right - r.left, work.width());
    EXPECT_EQ(r.bottom - r.top, work.height());
    EXPECT_EQ(overlay().get_panel_width(), float(to_logical(work.width(), s)));
    EXPECT_EQ(overlay().get_panel_height(), float(to_logical(work.height(), s)));
    settle();
    r = rect();
    EXPECT_GE(r.left, work.left);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);

    // The next view sets the size again.
    apply_view(overlay(), panel_view(300, 300));
    settle();
    EXPECT_EQ(overlay().get_panel_width(), 400.0f);
    EXPECT_EQ(rect().left, 300);
}

TEST_F(OverlayWindowOpsTest, SizesComeFromLogicalSizesAtTheWindowScale)
{
    ensure_styled();
    const float s = scale();
    apply_view(overlay(), panel_view(200, 200));
    settle();

    set_window_size(overlay(), 300, 60);
    RECT client {};
    GetClientRect(hwnd(), &client);
    EXPECT_EQ(client.right, to_physical(300, s));
    EXPECT_EQ(client.bottom, to_physical(60, s));

    overlay().set_panel_width(450.4f);
    overlay().set_panel_height(0.2f);
    resize_window_to_panel(overlay());
    GetClientRect(hwnd(), &client);
    EXPECT_EQ(client.right, to_physical(450, s));
    EXPECT_EQ(client.bottom, to_physical(1, s));

    EXPECT_EQ(physical_size(560, 72, 1.5f), (toolkit::PhysicalSize { 842, 110 }));
    const ScreenRect native = native_window_rect(window()).value();
    EXPECT_EQ(window_position(window()), (toolkit::PhysicalPoint { native.left, native.top }));
    EXPECT_EQ(window_dpi_scale(window()), float(GetDpiForWindow(hwnd())) / 96.0f);

    // A view of another size: the window keeps the rule's size (with its margin) after the toolkit has
    // seen the new panel size.
    OverlayView wider = panel_view(200, 200);
    wider.width = 430;
    wider.height = 90;
    apply_view(overlay(), wider);
    settle();
    GetClientRect(hwnd(), &client);
    EXPECT_EQ(client.right, to_physical(430, s));
    EXPECT_EQ(client.bottom, to_physical(90, s));

    apply_view(overlay(), panel_view(200, 200));
    settle();
}

TEST_F(OverlayWindowOpsTest, StatusColoursFollowTheViewAndTheRequests)
{
    ensure_styled();
    struct Case {
        std::uint32_t provider;
        bool from_ai;
        std::uint32_t rgb;
    };
    for (const Case c : { Case { 0, true, 0x8be9fd }, Case { 1, true, 0x50fa7b }, Case { 1, false, 0xf59e0b },
                          Case { 0, false, 0x8be9fd } }) {
        apply_view(overlay(), panel_view(200, 200, c.provider, c.from_ai));
        settle();
        EXPECT_EQ(overlay().get_status_color(), Color::from_rgb(c.rgb)) << c.provider << " " << c.from_ai;
        EXPECT_EQ(overlay().get_text_bold(), c.from_ai);
    }

    set_status_sending(overlay());
    settle();
    EXPECT_EQ(overlay().get_status_color(), Color::from_rgb(0x3b82f6));
    set_status_pending(overlay());
    settle();
    EXPECT_EQ(overlay().get_status_color(), Color::from_rgb(0xf59e0b));

    // Only the dot: the request colours leave it alone.
    OverlayView dot = panel_view(200, 200);
    dot.panel_visible = false;
    dot.dot_visible = true;
    dot.width = dot.height = 22;
    apply_view(overlay(), dot);
    settle();
    set_status_sending(overlay());
    settle();
    EXPECT_EQ(overlay().get_status_color(), Color::from_rgb(0x8be9fd));
}

TEST_F(OverlayWindowOpsTest, HiddenViewKeepsPositionAndSize)
{
    ensure_styled();
    apply_view(overlay(), panel_view(350, 280));
    settle();
    const RECT before = rect();

    apply_view(overlay(), hidden_view("Overlay disabled"));
    settle();
    EXPECT_EQ(overlay().get_status_line(), "Overlay disabled");
    EXPECT_FALSE(overlay().get_panel_visible());
    EXPECT_FALSE(overlay().get_dot_visible());
    EXPECT_EQ(overlay().get_panel_width(), 400.0f);
    EXPECT_EQ(overlay().get_translated_text(), "Hola");
    const RECT after = rect();
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_TRUE(IsWindowVisible(hwnd()));
    EXPECT_EQ(desktop->adapter->frame_pixel(100, 40).value_or(1) >> 24, 0u); // draws nothing

    // Nothing shown: placing at an anchor does nothing either.
    AnchorSnapshot anchor;
    anchor.target = ScreenRect::make(600, 600, 602, 620);
    anchor.work_area = work_area();
    place_at_anchor(overlay(), anchor);
    const RECT still = rect();
    EXPECT_TRUE(EqualRect(&before, &still));
}

TEST_F(OverlayWindowOpsTest, PlaceAtAnchorUsesTheCurrentSize)
{
    ensure_styled();
    const float s = scale();
    apply_view(overlay(), panel_view(100, 100));
    settle();
    const ScreenRect work = work_area();
    AnchorSnapshot anchor;
    anchor.work_area = work;

    anchor.target = ScreenRect::make(640, 300, 642, 320);
    place_at_anchor(overlay(), anchor);
    RECT r = rect();
    EXPECT_EQ(r.left, 640);
    EXPECT_EQ(r.top, 320 + 12);

    // Near the bottom: above the anchor.
    anchor.target = ScreenRect::make(640, work.bottom - 30, 642, work.bottom - 10);
    place_at_anchor(overlay(), anchor);
    r = rect();
    EXPECT_EQ(r.top, work.bottom - 30 - 12 - to_physical(80, s));
}

TEST_F(OverlayWindowOpsTest, AvailableTextHeightComesFromTheMonitorUnderTheWindow)
{
    ensure_styled();
    apply_view(overlay(), panel_view(100, 100));
    settle();
    const ScreenRect logical = logical_work_area(work_area(), scale());
    EXPECT_EQ(available_text_height(overlay(), 560, true, false), max_text_height(logical, 22, false));
    EXPECT_EQ(available_text_height(overlay(), 560, false, true), std::max(logical.height(), 44));
    EXPECT_EQ(available_text_height(overlay(), 560, true, true), std::max(logical.height() - 22, 44));
}

} // namespace
} // namespace vexilo
