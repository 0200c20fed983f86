#pragma once
// Stateless queries of the Windows user interface: the foreground window and its rectangle, the Win32
// caret, the pointer, the foreground title, client-area and scroll-bar hit tests, key state and the text a
// key would type. Each may be called from any thread, owns nothing and prints nothing; a failed system
// call gives an absent result. Only caret_rect and typed_text_for_key can return an error.
// is_client_area_at waits at most about 100 ms for the window under the point to answer.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "src/base/error.h"
#include "src/model/input_events.h"
#include "src/model/screen_point.h"
#include "src/model/screen_rect.h"

namespace vexilo {

std::optional<HWND> foreground_window();
// The keyboard focus of the foreground window's GUI thread: absent when there is no foreground window or
// that thread's state cannot be read, a null HWND when the thread has no focus window.
std::optional<HWND> foreground_focus_window();
std::optional<ScreenRect> foreground_window_rect();
// GetWindowRect; absent when it fails or the rectangle is empty.
std::optional<ScreenRect> window_rect(HWND window);
// The caret of the foreground window's GUI thread in screen coordinates; absent when there is none or it
// is empty; an error only when converting its corners to the screen fails.
Result<std::optional<ScreenRect>> caret_rect();
std::optional<ScreenPoint> cursor_position();
// The cursor position that came with the message being handled (GetMessagePos).
ScreenPoint message_cursor_position();
// UTF-8; absent when there is no foreground window or its title is empty.
std::optional<std::string> foreground_window_title();

// Whether the system counts the window's application as not responding (IsHungAppWindow: it has not
// looked at its messages for about 5 s). A call that waits on such a window waits until it answers. False
// for no window and for the calling thread's own windows, which never keep it waiting.
bool is_hung_window(HWND window);
// is_hung_window of the top-level window under the point.
bool is_hung_window_at(std::int32_t x, std::int32_t y);

// Whether the window under the point answers WM_NCHITTEST with HTCLIENT. A window that does not answer
// within the time-out (or is hung) counts as not client area.
bool is_client_area_at(std::int32_t x, std::int32_t y);
// Whether the point lies in the right or bottom scroll-bar band of the client area of the window under it.
bool is_on_scrollbar_band(std::int32_t x, std::int32_t y);

bool left_button_down();
bool key_down(std::uint16_t virtual_key);
// Whether Shift, Ctrl, Alt or a Windows key is physically down now (the high bit of GetAsyncKeyState): the
// keys that make a synthetic Ctrl+C another shortcut.
bool shift_ctrl_alt_or_win_down();

struct KeyStateBits {
    bool down = false;               // bit 15 of GetAsyncKeyState
    bool pressed_since_last = false; // bit 0: pressed since the previous query
};
KeyStateBits key_state_bits(std::uint16_t virtual_key);

using ToUnicodeExFunction = int(WINAPI*)(UINT virtual_key, UINT scan_code, const BYTE* key_state, LPWSTR buffer,
                                         int buffer_length, UINT flags, HKL layout);

// ToUnicodeEx flag: translate without touching the keyboard state (Windows 10 1607 and later). Without it
// the call consumes a pending dead key, which the foreground application shares with us, and the user's
// accent never reaches their document.
inline constexpr UINT to_unicode_keeps_keyboard_state = 0x4;

// The text (UTF-8) the key would type in the foreground application now, in its keyboard layout, with the
// system-wide Shift, Ctrl, Alt and Caps Lock state. Absent when there is no foreground window, for dead
// keys, keys without a character and texts of control characters only (Enter, Tab, Backspace, Escape).
// An error when the calling thread's keyboard state cannot be read. The keyboard state, a pending dead
// key included, is left as it was. to_unicode replaces ToUnicodeEx in tests.
Result<std::optional<std::string>> typed_text_for_key(std::uint16_t virtual_key,
                                                      ToUnicodeExFunction to_unicode = &ToUnicodeEx);

// The text one recorded key event types in the foreground thread's keyboard layout, with the Shift and
// Caps Lock state of its own time (key_modifier bits; Ctrl and Alt too, for completeness). Absent when
// there is no foreground window, for keys without a character and for texts of control characters
// only, and for a dead key whose accent the layout does not tell. The system's keyboard state, a
// pending dead key included, is left as it was.
std::optional<KeyText> key_event_text(std::uint16_t virtual_key, std::uint16_t scan_code, std::uint16_t modifiers,
                                      ToUnicodeExFunction to_unicode = &ToUnicodeEx);

// The client rectangle of a window in screen coordinates; absent when a call fails.
std::optional<ScreenRect> client_rect_on_screen(HWND window);

} // namespace vexilo
