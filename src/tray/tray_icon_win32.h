#pragma once
// The program's icon in the notification area. A left click (button release, double click or the
// shell's select notification) runs the click action; nothing else (right click, keyboard selection,
// moves) does anything. There is no menu.
//
// UI thread only: created, dispatched (its message-only window is pumped by the thread's event loop) and
// destroyed there. Destroying the TrayIcon deletes the icon and destroys its window before the action is
// freed, so no late message can reach a freed action.

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string_view>

#include "src/base/error.h"
#include "src/win32/owners.h"

namespace vexilo {

inline constexpr UINT tray_callback_message = WM_APP + 1;

class TrayIcon {
public:
    using Action = std::function<void()>;

    // Adds the icon with the tooltip (cut to 127 UTF-16 units) and the click action.
    static Result<TrayIcon> make(std::string_view tooltip, Action action);

    TrayIcon(TrayIcon&& other) noexcept;
    TrayIcon& operator=(TrayIcon&& other) noexcept;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon() { release(); }

    HWND message_window() const { return m_message_window.get(); }
    const NOTIFYICONDATAW& notify_data() const { return m_notify_data; }

private:
    TrayIcon() = default;
    void release();

    NOTIFYICONDATAW m_notify_data {};
    UniqueWindow m_message_window;
    std::unique_ptr<Action> m_click_handler;
    bool m_icon_added = false;
};

LRESULT CALLBACK tray_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

// Zero-fills the buffer and copies at most capacity - 1 UTF-16 units of the text, so it always ends in 0.
void copy_to_wide_buffer(wchar_t* buffer, std::size_t capacity, std::wstring_view text);

} // namespace vexilo
