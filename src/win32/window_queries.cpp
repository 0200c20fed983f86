#include "src/win32/window_queries.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include <windowsx.h>

#include "src/base/system_error.h"
#include "src/base/utf.h"
#include "src/model/screen_geometry.h"

namespace vexilo {
namespace {

// A hung or busy application must not hold the caller (the worker polls every cycle).
constexpr UINT hit_test_timeout_ms = 100;

ScreenRect to_screen_rect(const RECT& rect) { return ScreenRect::make(rect.left, rect.top, rect.right, rect.bottom); }

std::string decode_utf16(const wchar_t* units, std::size_t count) { return from_wide(std::wstring_view(units, count)); }

bool is_control_character(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Every code unit outside the surrogate range is a whole code point, and control characters lie below it.
bool only_control_characters(const wchar_t* units, std::size_t count)
{
    return std::all_of(units, units + count, [](wchar_t unit) { return is_control_character(char32_t(unit)); });
}

std::int32_t scrollbar_metric(int first, int second)
{
    return scrollbar_metric_from(GetSystemMetrics(first), GetSystemMetrics(second));
}

} // namespace

std::optional<HWND> foreground_window()
{
    HWND window = GetForegroundWindow();
    if (!window)
        return std::nullopt;
    return window;
}

namespace {

// The focus and caret of the foreground window's thread; absent when there is no foreground window or
// its thread cannot be asked.
std::optional<GUITHREADINFO> foreground_thread_info()
{
    const auto window = foreground_window();
    if (!window)
        return std::nullopt;
    const DWORD thread = GetWindowThreadProcessId(*window, nullptr);
    if (thread == 0)
        return std::nullopt;
    GUITHREADINFO info {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info))
        return std::nullopt;
    return info;
}

} // namespace

std::optional<HWND> foreground_focus_window()
{
    const std::optional<GUITHREADINFO> info = foreground_thread_info();
    if (!info)
        return std::nullopt;
    return info->hwndFocus;
}

std::optional<ScreenRect> foreground_window_rect()
{
    const auto window = foreground_window();
    if (!window)
        return std::nullopt;
    return window_rect(*window);
}

std::optional<ScreenRect> window_rect(HWND window)
{
    RECT rect {};
    if (!GetWindowRect(window, &rect))
        return std::nullopt;
    const ScreenRect result = to_screen_rect(rect);
    if (result.is_empty())
        return std::nullopt;
    return result;
}

Result<std::optional<ScreenRect>> caret_rect()
{
    const std::optional<GUITHREADINFO> thread_info = foreground_thread_info();
    if (!thread_info)
        return std::nullopt;
    const GUITHREADINFO& info = *thread_info;
    if (!info.hwndCaret)
        return std::nullopt;
    POINT top_left { info.rcCaret.left, info.rcCaret.top };
    if (!ClientToScreen(info.hwndCaret, &top_left))
        return std::unexpected(last_win32_error("failed to convert the caret position to screen coordinates"));
    POINT bottom_right { info.rcCaret.right, info.rcCaret.bottom };
    if (!ClientToScreen(info.hwndCaret, &bottom_right))
        return std::unexpected(last_win32_error("failed to convert the caret position to screen coordinates"));
    const ScreenRect rect = ScreenRect::make(top_left.x, top_left.y, bottom_right.x, bottom_right.y);
    if (rect.is_empty())
        return std::nullopt;
    return rect;
}

std::optional<ScreenPoint> cursor_position()
{
    POINT point {};
    if (!GetCursorPos(&point))
        return std::nullopt;
    return ScreenPoint { point.x, point.y };
}

ScreenPoint message_cursor_position()
{
    const DWORD position = GetMessagePos();
    return ScreenPoint { GET_X_LPARAM(position), GET_Y_LPARAM(position) };
}

std::optional<std::string> foreground_window_title()
{
    const auto window = foreground_window();
    if (!window)
        return std::nullopt;
    const int length = GetWindowTextLengthW(*window);
    if (length < 1)
        return std::nullopt;
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int count = GetWindowTextW(*window, buffer.data(), static_cast<int>(buffer.size()));
    if (count < 1)
        return std::nullopt;
    return decode_utf16(buffer.data(), static_cast<std::size_t>(count));
}

bool is_hung_window(HWND window)
{
    if (window == nullptr || GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
        return false;
    return IsHungAppWindow(window) != FALSE;
}

bool is_hung_window_at(std::int32_t x, std::int32_t y)
{
    const HWND window = WindowFromPoint(POINT { x, y });
    if (window == nullptr)
        return false;
    return is_hung_window(GetAncestor(window, GA_ROOT));
}

bool is_client_area_at(std::int32_t x, std::int32_t y)
{
    HWND window = WindowFromPoint(POINT { x, y });
    if (!window)
        return false;
    DWORD_PTR answer = 0;
    const LPARAM lparam = static_cast<LPARAM>(point_lparam(x, y));
    if (!SendMessageTimeoutW(window, WM_NCHITTEST, 0, lparam, SMTO_ABORTIFHUNG, hit_test_timeout_ms, &answer))
        return false;
    return static_cast<LRESULT>(answer) == HTCLIENT;
}

std::optional<ScreenRect> client_rect_on_screen(HWND window)
{
    RECT client {};
    if (!GetClientRect(window, &client))
        return std::nullopt;
    POINT top_left { client.left, client.top };
    if (!ClientToScreen(window, &top_left))
        return std::nullopt;
    POINT bottom_right { client.right, client.bottom };
    if (!ClientToScreen(window, &bottom_right))
        return std::nullopt;
    return ScreenRect::make(top_left.x, top_left.y, bottom_right.x, bottom_right.y);
}

bool is_on_scrollbar_band(std::int32_t x, std::int32_t y)
{
    HWND window = WindowFromPoint(POINT { x, y });
    if (!window)
        return false;
    const auto client = client_rect_on_screen(window);
    if (!client)
        return false;
    const std::int32_t band_width = scrollbar_metric(SM_CXVSCROLL, SM_CXHSCROLL) + 8;
    const std::int32_t band_height = scrollbar_metric(SM_CYHSCROLL, SM_CYVSCROLL) + 8;
    return on_scrollbar_band(*client, x, y, band_width, band_height);
}

bool left_button_down() { return key_down(VK_LBUTTON); }

bool key_down(std::uint16_t virtual_key) { return (GetAsyncKeyState(virtual_key) & 0x8000) != 0; }

bool shift_ctrl_alt_or_win_down()
{
    // The generic Shift, Ctrl and Alt codes stand for either key of the pair.
    constexpr std::array<std::uint16_t, 5> keys = { VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN };
    return std::any_of(keys.begin(), keys.end(), [](std::uint16_t key) { return key_down(key); });
}

KeyStateBits key_state_bits(std::uint16_t virtual_key)
{
    const auto state = static_cast<std::uint16_t>(GetAsyncKeyState(virtual_key));
    return KeyStateBits { (state & 0x8000) != 0, (state & 0x0001) != 0 };
}

Result<std::optional<std::string>> typed_text_for_key(std::uint16_t virtual_key, ToUnicodeExFunction to_unicode)
{
    const auto window = foreground_window();
    if (!window)
        return std::nullopt;
    const DWORD thread = GetWindowThreadProcessId(*window, nullptr);
    HKL layout = GetKeyboardLayout(thread);
    const UINT scan_code = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);

    std::array<BYTE, 256> keys {};
    if (!GetKeyboardState(keys.data()))
        return std::unexpected(last_win32_error("failed to read the keyboard state"));
    // The calling thread's own state lags behind other applications' input: take the modifiers from the
    // system-wide state.
    for (const int modifier : { VK_SHIFT, VK_CONTROL, VK_MENU }) {
        if (GetAsyncKeyState(modifier) & 0x8000)
            keys[modifier] |= 0x80;
        else
            keys[modifier] &= static_cast<BYTE>(~0x80);
    }
    if (GetKeyState(VK_CAPITAL) & 0x0001)
        keys[VK_CAPITAL] |= 0x01;
    else
        keys[VK_CAPITAL] &= static_cast<BYTE>(~0x01);

    std::array<wchar_t, 8> buffer {};
    const int count = to_unicode(virtual_key, scan_code, keys.data(), buffer.data(), static_cast<int>(buffer.size()),
                                 to_unicode_keeps_keyboard_state, layout);
    if (count < 1)
        return std::nullopt;
    const auto length = std::min<std::size_t>(static_cast<std::size_t>(count), buffer.size());
    if (only_control_characters(buffer.data(), length))
        return std::nullopt;
    return decode_utf16(buffer.data(), length);
}

std::optional<KeyText> key_event_text(std::uint16_t virtual_key, std::uint16_t scan_code, std::uint16_t modifiers,
                                      ToUnicodeExFunction to_unicode)
{
    const auto window = foreground_window();
    if (!window)
        return std::nullopt;
    HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(*window, nullptr));

    // The state of the event's own time, not the system's now: the user may have let go of Shift since.
    std::array<BYTE, 256> keys {};
    const auto set_down = [&keys](std::initializer_list<int> codes) {
        for (const int code : codes)
            keys[static_cast<std::size_t>(code)] = 0x80;
    };
    if (modifiers & key_modifier::left_shift)
        set_down({ VK_SHIFT, VK_LSHIFT });
    if (modifiers & key_modifier::right_shift)
        set_down({ VK_SHIFT, VK_RSHIFT });
    if (modifiers & key_modifier::left_ctrl)
        set_down({ VK_CONTROL, VK_LCONTROL });
    if (modifiers & key_modifier::right_ctrl)
        set_down({ VK_CONTROL, VK_RCONTROL });
    if (modifiers & key_modifier::left_alt)
        set_down({ VK_MENU, VK_LMENU });
    if (modifiers & key_modifier::right_alt)
        set_down({ VK_MENU, VK_RMENU });
    if (modifiers & key_modifier::caps_lock_on)
        keys[VK_CAPITAL] = 0x01;

    std::array<wchar_t, 8> buffer {};
    // The high bit of the scan code would mean a key-up.
    const int count = to_unicode(virtual_key, scan_code & 0x7FFFu, keys.data(), buffer.data(),
                                 static_cast<int>(buffer.size()), to_unicode_keeps_keyboard_state, layout);
    if (count < 0) {
        // A dead key: the buffer holds its accent as a character of its own. Without one (Wine's X11
        // driver gives U+FFFD) nothing is known to compose with.
        if (buffer[0] == L'\0' || buffer[0] == L'\uFFFD' || is_control_character(char32_t(buffer[0])))
            return std::nullopt;
        return KeyText { decode_utf16(buffer.data(), 1), true };
    }
    if (count == 0)
        return std::nullopt;
    const auto length = std::min<std::size_t>(static_cast<std::size_t>(count), buffer.size());
    if (only_control_characters(buffer.data(), length))
        return std::nullopt;
    return KeyText { decode_utf16(buffer.data(), length), false };
}

} // namespace vexilo
