#pragma once
// The program's icon in the notification area. A left click (button release, double click or the
// shell's select notification) runs the click action; nothing else (right click, keyboard selection,
// moves) does anything. There is no menu.
//
// The icon's window is a hidden top-level window (never shown), so that it also hears what the system
// tells top-level windows only: the shell's "TaskbarCreated" broadcast after Explorer (re)starts, on
// which the icon is added again, the question whether the session may end (WM_QUERYENDSESSION), which
// runs the session-end action and always answers yes, the end of the session (WM_ENDSESSION), which runs
// the session-ending action before Windows ends the process, and a change of the displays, their scale or
// a work area, which runs the display action. A close request (WM_CLOSE) leaves it alone. (A message-only
// window hears neither session message: the system sends them to top-level windows.)
// A shell that refuses the icon (at logon the taskbar may come after the program, or be too busy to
// answer) does not stop the program: the icon is added when the shell broadcasts "TaskbarCreated" and,
// meanwhile, tried again on a timer of the window (tray_retry_delay), so the thread goes on dispatching
// its messages while it waits. A refused add after "TaskbarCreated" is tried again the same way. Once the
// icon is there the tries end, also when the shell refuses the version-4 notifications: the window reads
// the older ones the same way.
//
// UI thread only: created, dispatched (its window is pumped by the thread's event loop) and destroyed
// there. Destroying the TrayIcon deletes the icon and destroys its window before the actions are freed,
// so no late message can reach a freed action.

#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "src/base/error.h"
#include "src/tray/tray_retry.h"
#include "src/win32/owners.h"

namespace vexilo {

inline constexpr UINT tray_callback_message = WM_APP + 1;
// The id of the window's timer for the next try of a refused icon.
inline constexpr UINT_PTR tray_retry_timer = 1;

// What the tray asks of the system; the program passes nothing (Shell_NotifyIconW and SetTimer), tests a
// scripted shell and scripted timers.
struct TrayShell {
    std::function<bool(DWORD command, NOTIFYICONDATAW& data)> notify_icon;
    // Asks for one WM_TIMER with tray_retry_timer at the window after the delay; it replaces one asked for
    // before.
    std::function<void(HWND window, std::chrono::milliseconds delay)> start_retry_timer;
};

class TrayIcon {
public:
    using Action = std::function<void()>;

    struct Actions {
        Action click;
        // Windows ends the session (log off, shut down, restart) once this returns; empty: nothing.
        Action session_ending;
        // The displays, a scale or a work area changed (WM_DISPLAYCHANGE, WM_DPICHANGED, WM_SETTINGCHANGE
        // of the work area); empty: nothing.
        Action display_changed = {};
        // Windows asks whether the session may end (log off, shut down, restart): it may end at any time
        // once every program has answered and then heard WM_ENDSESSION, and a forced end may not wait
        // for the second message; empty: nothing. The answer is yes.
        Action session_end_asked = {};
    };

    // Makes the window and adds the icon with the tooltip (cut to 127 UTF-16 units) and the actions. A
    // refused icon is no error: it is tried again (see above) and icon_shown() tells whether it is there.
    static Result<TrayIcon> make(std::string_view tooltip, Actions actions, TrayShell shell = {});
    static Result<TrayIcon> make(std::string_view tooltip, Action click)
    {
        return make(tooltip, Actions { std::move(click), {} });
    }

    TrayIcon(TrayIcon&& other) noexcept;
    TrayIcon& operator=(TrayIcon&& other) noexcept;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon();

    HWND window() const { return m_window.get(); }
    const NOTIFYICONDATAW& notify_data() const;
    // Whether the shell holds the icon. notify_data().uVersion says whether it also took the version-4
    // notifications (0: it refused them, and sends the older ones).
    bool icon_shown() const;

    // What the window procedure works with; the window's GWLP_USERDATA points to it while it exists.
    struct State;

private:
    TrayIcon() = default;
    void release();

    UniqueWindow m_window;
    std::unique_ptr<State> m_state;
};

LRESULT CALLBACK tray_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

// Zero-fills the buffer and copies at most capacity - 1 UTF-16 units of the text, so it always ends in 0.
void copy_to_wide_buffer(wchar_t* buffer, std::size_t capacity, std::wstring_view text);

} // namespace vexilo
