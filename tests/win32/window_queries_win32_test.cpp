#include "src/win32/window_queries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/foreground_window_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using testing::make_test_window;
using testing::pump_messages;

ScreenRect client_on_screen(HWND window)
{
    const auto rect = client_rect_on_screen(window);
    EXPECT_TRUE(rect.has_value());
    return rect.value_or(ScreenRect {});
}

void send_key(WORD key, bool up) { ASSERT_TRUE(testing::send_key(key, up)); }

// Answers the hit test with HTVSCROLL on the right half of its client area.
LRESULT CALLBACK half_scroll_bar_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCHITTEST) {
        POINT point { static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)) };
        ScreenToClient(window, &point);
        RECT client {};
        GetClientRect(window, &client);
        if (point.x >= client.right / 2)
            return HTVSCROLL;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// One window for the suite: creating and destroying windows is slow without a window manager.
class WindowQueries : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_suite.open(L"Vexilo queries \u00e9t\u00e9", 20, 40, 600, 400); }
    static void TearDownTestSuite() { s_suite.close(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_suite.get());
        m_window = s_suite.get();
        SetWindowTextW(m_window, L"Vexilo queries \u00e9t\u00e9");
        SetForegroundWindow(m_window);
        pump_messages();
        ASSERT_EQ(GetForegroundWindow(), m_window);
    }
    static testing::SuiteWindow s_suite;
    HWND m_window = nullptr;
};
testing::SuiteWindow WindowQueries::s_suite;

TEST_F(WindowQueries, ForegroundWindowAndItsRect)
{
    EXPECT_EQ(foreground_window(), m_window);
    RECT native {};
    GetWindowRect(m_window, &native);
    const auto rect = foreground_window_rect();
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, ScreenRect::make(native.left, native.top, native.right, native.bottom));
    EXPECT_EQ(window_rect(m_window), rect);
}

TEST_F(WindowQueries, WindowRectOfADestroyedWindowIsAbsent)
{
    HWND stale = CreateWindowExW(0, testing::test_window_class(), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(stale);
    DestroyWindow(stale);
    EXPECT_EQ(window_rect(stale), std::nullopt);
}

TEST_F(WindowQueries, TitleIsDecodedAndAnEmptyTitleIsAbsent)
{
    EXPECT_EQ(foreground_window_title(), "Vexilo queries \xc3\xa9t\xc3\xa9");
    SetWindowTextW(m_window, L"");
    EXPECT_EQ(foreground_window_title(), std::nullopt);
}

TEST_F(WindowQueries, CaretOfTheForegroundThreadInScreenCoordinates)
{
    {
        const auto none = caret_rect();
        ASSERT_TRUE(none);
        EXPECT_EQ(*none, std::nullopt) << "no caret yet";
    }
    ASSERT_TRUE(CreateCaret(m_window, nullptr, 2, 20));
    ASSERT_TRUE(SetCaretPos(30, 40));
    const ScreenRect client = client_on_screen(m_window);
    const auto caret = caret_rect();
    ASSERT_TRUE(caret);
    EXPECT_EQ(*caret, ScreenRect::make(client.left + 30, client.top + 40, client.left + 32, client.top + 60));
    DestroyCaret();
    const auto gone = caret_rect();
    ASSERT_TRUE(gone);
    EXPECT_EQ(*gone, std::nullopt);
}

TEST_F(WindowQueries, CursorPositionFollowsSetCursorPos)
{
    ASSERT_TRUE(SetCursorPos(321, 234));
    EXPECT_EQ(cursor_position(), (ScreenPoint { 321, 234 }));
}

TEST_F(WindowQueries, ClientAreaHitTestAsksTheWindow)
{
    const ScreenRect client = client_on_screen(m_window);
    EXPECT_TRUE(is_client_area_at(client.left + 100, client.top + 100));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(half_scroll_bar_proc));
    EXPECT_TRUE(is_client_area_at(client.left + 100, client.top + 100));
    EXPECT_FALSE(is_client_area_at(client.right - 100, client.top + 100));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(testing::test_window_proc));
}

TEST_F(WindowQueries, NoClientAreaOutsideEveryWindow)
{
    // No window lies this far outside the virtual screen.
    EXPECT_FALSE(is_client_area_at(-30000, -30000));
}

TEST_F(WindowQueries, HungWindowIsNoClientArea)
{
    std::atomic<HWND> hung { nullptr };
    std::atomic<bool> release { false };
    std::thread owner([&] {
        UniqueWindow window = make_test_window(L"hung", 20, 600, 300, 300);
        hung = window.get();
        // Stops answering messages until released.
        while (!release)
            Sleep(10);
    });
    while (!hung)
        Sleep(10);
    const ScreenRect client = client_on_screen(hung);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(is_client_area_at(client.left + 50, client.top + 50));
    // Not a timing test: only that the call came back at all instead of waiting for the owner.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    release = true;
    owner.join();
}

TEST_F(WindowQueries, ScrollbarBandOfARealClientArea)
{
    const ScreenRect client = client_on_screen(m_window);
    const int band = (GetSystemMetrics(SM_CXVSCROLL) > 0 ? GetSystemMetrics(SM_CXVSCROLL) : 16) + 8;
    EXPECT_TRUE(is_on_scrollbar_band(client.right - 1, client.top + 100));
    EXPECT_TRUE(is_on_scrollbar_band(client.right - band, client.top + 100));
    EXPECT_FALSE(is_on_scrollbar_band(client.right - band - 1, client.top + 100));
    EXPECT_TRUE(is_on_scrollbar_band(client.left + 100, client.bottom - 1));
    EXPECT_FALSE(is_on_scrollbar_band(client.left + 100, client.top + 100));
}

TEST_F(WindowQueries, NarrowClientAreaHasNoBand)
{
    UniqueWindow narrow = make_test_window(L"narrow", 400, 600, 50, 300, WS_POPUP);
    const ScreenRect client = client_on_screen(narrow.get());
    for (int x = client.left; x < client.right; x += 7)
        EXPECT_FALSE(is_on_scrollbar_band(x, client.bottom - 2)) << x;
}

TEST_F(WindowQueries, KeyStateFollowsSyntheticInput)
{
    send_key(VK_F8, false);
    pump_messages();
    EXPECT_TRUE(key_down(VK_F8));
    EXPECT_TRUE(key_state_bits(VK_F8).down);
    send_key(VK_F8, true);
    pump_messages();
    EXPECT_FALSE(key_down(VK_F8));
    EXPECT_FALSE(left_button_down());
}

TEST_F(WindowQueries, TypedTextOfLettersAndDigits)
{
    const auto a = typed_text_for_key('A');
    ASSERT_TRUE(a) << a.error().to_string();
    EXPECT_EQ(*a, "a");
    EXPECT_EQ(typed_text_for_key('7').value_or(std::nullopt), "7");
}

TEST_F(WindowQueries, TypedTextWithSystemWideShift)
{
    send_key(VK_SHIFT, false);
    pump_messages();
    const auto shifted = typed_text_for_key('A');
    send_key(VK_SHIFT, true);
    pump_messages();
    ASSERT_TRUE(shifted);
    EXPECT_EQ(*shifted, "A");
}

TEST_F(WindowQueries, ThreadOnlyShiftIsReplacedBySystemState)
{
    BYTE keys[256] {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    const auto text = typed_text_for_key('A');
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "a");
}

TEST_F(WindowQueries, TypedTextWithCapsLock)
{
    BYTE keys[256] {};
    GetKeyboardState(keys);
    keys[VK_CAPITAL] = 0x01;
    SetKeyboardState(keys);
    const auto text = typed_text_for_key('A');
    keys[VK_CAPITAL] = 0;
    SetKeyboardState(keys);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "A");
}

struct ToUnicodeCall {
    UINT virtual_key = 0;
    UINT scan_code = 0;
    int buffer_length = 0;
    UINT flags = 0;
    HKL layout = nullptr;
};
std::vector<ToUnicodeCall> to_unicode_calls;

int WINAPI recording_to_unicode(UINT virtual_key, UINT scan_code, const BYTE* key_state, LPWSTR buffer,
                                int buffer_length, UINT flags, HKL layout)
{
    to_unicode_calls.push_back({ virtual_key, scan_code, buffer_length, flags, layout });
    return ToUnicodeEx(virtual_key, scan_code, key_state, buffer, buffer_length, flags, layout);
}

// A pending dead key belongs to the foreground application as much as to us: the query must not use
// it up, or the user's accent never reaches their document. Wine keeps no dead-key state here, so the
// flag is all that can be seen.
TEST_F(WindowQueries, TypedTextLeavesTheKeyboardStateAsItWas)
{
    to_unicode_calls.clear();
    const auto text = typed_text_for_key('A', recording_to_unicode);
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_EQ(*text, "a");
    ASSERT_EQ(to_unicode_calls.size(), 1u);
    const ToUnicodeCall& call = to_unicode_calls[0];
    EXPECT_EQ(call.flags, 0x4u); // bit 2: keyboard state unchanged
    EXPECT_EQ(call.virtual_key, UINT('A'));
    EXPECT_EQ(call.scan_code, MapVirtualKeyW('A', MAPVK_VK_TO_VSC));
    EXPECT_EQ(call.buffer_length, 8);
    EXPECT_EQ(call.layout, GetKeyboardLayout(GetWindowThreadProcessId(m_window, nullptr)));
}

TEST_F(WindowQueries, ControlKeysTypeNothing)
{
    for (const WORD key : { WORD(VK_RETURN), WORD(VK_TAB), WORD(VK_BACK), WORD(VK_ESCAPE), WORD(VK_F5) }) {
        const auto text = typed_text_for_key(key);
        ASSERT_TRUE(text) << key;
        EXPECT_EQ(*text, std::nullopt) << key;
    }
}

TEST_F(WindowQueries, DeadKeyTypesNothing)
{
    // Wine takes characters from the X keyboard map, not from the layout handle: switch the display to
    // US-International, where the apostrophe key is a dead acute accent, and back afterwards.
    ASSERT_TRUE(testing::run_unix_shell("setxkbmap -layout us -variant intl"));
    pump_messages(std::chrono::milliseconds(500));
    const auto dead = typed_text_for_key(VK_OEM_7);
    const auto letter = typed_text_for_key('E');
    testing::run_unix_shell("setxkbmap -layout us");
    pump_messages(std::chrono::milliseconds(300));
    ASSERT_TRUE(dead);
    EXPECT_EQ(*dead, std::nullopt) << dead->value_or("");
    ASSERT_TRUE(letter);
    // Letters still type in that layout (whether the accent combines with them is the layout's affair).
    EXPECT_TRUE(letter->has_value());
}

TEST_F(WindowQueries, KeyEventTextTypesWithTheEventsOwnShiftAndCapsLock)
{
    // The system's own state plays no part: none of these keys is down now.
    const auto scan = static_cast<std::uint16_t>(MapVirtualKeyW('A', MAPVK_VK_TO_VSC));
    EXPECT_EQ(key_event_text('A', scan, 0), (KeyText { "a", false }));
    EXPECT_EQ(key_event_text('A', scan, key_modifier::left_shift), (KeyText { "A", false }));
    EXPECT_EQ(key_event_text('A', scan, key_modifier::right_shift), (KeyText { "A", false }));
    EXPECT_EQ(key_event_text('A', scan, key_modifier::caps_lock_on), (KeyText { "A", false }));
    EXPECT_EQ(
        key_event_text('1', static_cast<std::uint16_t>(MapVirtualKeyW('1', MAPVK_VK_TO_VSC)), key_modifier::left_shift),
        (KeyText { "!", false }));
    EXPECT_EQ(key_event_text(VK_RETURN, static_cast<std::uint16_t>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)), 0),
              std::nullopt);
}

TEST_F(WindowQueries, KeyEventTextKeepsTheKeyboardStateAsItWas)
{
    to_unicode_calls.clear();
    EXPECT_EQ(key_event_text('A', 30, 0, recording_to_unicode), (KeyText { "a", false }));
    ASSERT_EQ(to_unicode_calls.size(), 1u);
    EXPECT_EQ(to_unicode_calls[0].flags, 0x4u);
    EXPECT_EQ(to_unicode_calls[0].scan_code, 30u);
    EXPECT_EQ(to_unicode_calls[0].layout, GetKeyboardLayout(GetWindowThreadProcessId(m_window, nullptr)));
}

wchar_t dead_key_accent = L'\u00B4';

int WINAPI dead_key_to_unicode(UINT, UINT, const BYTE*, LPWSTR buffer, int, UINT, HKL)
{
    buffer[0] = dead_key_accent;
    return -1;
}

TEST_F(WindowQueries, KeyEventTextOfADeadKeyIsItsAccent)
{
    EXPECT_EQ(key_event_text(VK_OEM_7, 40, 0, dead_key_to_unicode), (KeyText { "\u00B4", true }));
    // Wine's X11 driver reports the dead key of an X keyboard map without its accent.
    dead_key_accent = L'\uFFFD';
    EXPECT_EQ(key_event_text(VK_OEM_7, 40, 0, dead_key_to_unicode), std::nullopt);
}

} // namespace
} // namespace vexilo
