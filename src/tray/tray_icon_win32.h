#pragma once
// The program's icon in the notification area. A left click (button release, double click or the
// shell's select notification) runs the click action; nothing else (right click, keyboard selection,
// moves) does anything. There is no menu.
//
// The icon's window is a hidden top-level window (never shown), so that it also hears what the system
// tells top-level windows only: the shell's "TaskbarCreated" broadcast after Explorer (re)starts, on
// which the icon is added again, and the end of the session (WM_ENDSESSION), which runs the
// session-ending action before Windows ends the process. A close request (WM_CLOSE) leaves it alone.
// At start-up a shell that is not ready yet (at logon the taskbar may come after the program) gets a
// few seconds: a failed add is tried again before start-up gives up.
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
#include "src/win32/owners.h"

namespace vexilo {

inline constexpr UINT tray_callback_message = WM_APP + 1;
// A failed add at start-up is tried this often in all, this far apart (about ten seconds).
inline constexpr int tray_add_attempts = 20;
inline constexpr std::chrono::milliseconds tray_add_pause { 500 };

// What the tray asks of the shell; the program passes nothing (Shell_NotifyIconW and Sleep), tests a
// scripted shell.
struct TrayShell {
    std::function<bool(DWORD command, NOTIFYICONDATAW& data)> notify_icon;
    std::function<void(std::chrono::milliseconds)> pause;
};

class TrayIcon {
public:
    using Action = std::function<void()>;

    struct Actions {
        Action click;
        // Windows ends the session (log off, shut down, restart) once this returns; empty: nothing.
        Action session_ending;
    };

    // Adds the icon with the tooltip (cut to 127 UTF-16 units) and the actions. "failed to add tray
    // icon" once every attempt has failed.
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

    // What the window procedure works with; the window's GWLP_USERDATA points to it while it exists.
    struct State;

private:
    TrayIcon() = default;
    void release();

    UniqueWindow m_window;
    std::unique_ptr<State> m_state;
    bool m_icon_added = false;
};

LRESULT CALLBACK tray_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

// Zero-fills the buffer and copies at most capacity - 1 UTF-16 units of the text, so it always ends in 0.
void copy_to_wide_buffer(wchar_t* buffer, std::size_t capacity, std::wstring_view text);

} // namespace vexilo
