#include "src/tray/tray_icon_win32.h"

#include <algorithm>
#include <utility>

#include "src/base/system_error.h"
#include "src/base/utf.h"
#include "src/icon/app_icon_win32.h"

namespace vexilo {
namespace {

constexpr wchar_t class_name[] = L"VexiloTrayWindow";
constexpr wchar_t window_title[] = L"Vexilo Tray";
constexpr UINT icon_id = 1;

Result<HINSTANCE> module_instance_handle()
{
    HMODULE module = GetModuleHandleW(nullptr);
    if (!module)
        return std::unexpected(last_win32_error("failed to get module handle"));
    return module;
}

bool shell_notify_icon(DWORD command, NOTIFYICONDATAW& data) { return Shell_NotifyIconW(command, &data) != FALSE; }

bool is_click_event(UINT event) { return event == WM_LBUTTONUP || event == WM_LBUTTONDBLCLK || event == NIN_SELECT; }

} // namespace

void copy_to_wide_buffer(wchar_t* buffer, std::size_t capacity, std::wstring_view text)
{
    if (capacity == 0)
        return;
    std::fill(buffer, buffer + capacity, L'\0');
    const std::size_t count = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), count, buffer);
}

LRESULT CALLBACK tray_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE && lparam != 0) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == tray_callback_message) {
        // Version 4: the event is in the low word of lParam.
        const UINT event = LOWORD(lparam);
        if (is_click_event(event)) {
            auto* action = reinterpret_cast<TrayIcon::Action*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (action && *action) {
                try {
                    (*action)();
                } catch (...) {
                    // Nothing may leave a window procedure.
                }
            }
            return 0;
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

Result<TrayIcon> TrayIcon::make(std::string_view tooltip, Action action)
{
    HINSTANCE instance = VX_TRY(module_instance_handle());

    TrayIcon tray;
    tray.m_click_handler = std::make_unique<Action>(std::move(action));

    WNDCLASSW window_class {};
    window_class.lpfnWndProc = tray_window_proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class); // fails harmlessly when the class exists already

    tray.m_message_window.reset(CreateWindowExW(0, class_name, window_title, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                instance, tray.m_click_handler.get()));
    if (!tray.m_message_window)
        return std::unexpected(last_win32_error("failed to create tray message window"));

    HICON icon = VX_TRY_CONTEXT(load_app_icon(), "failed to load tray icon");

    NOTIFYICONDATAW& data = tray.m_notify_data;
    data = NOTIFYICONDATAW {};
    data.cbSize = sizeof data;
    data.hWnd = tray.m_message_window.get();
    data.uID = icon_id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = tray_callback_message;
    data.hIcon = icon;
    copy_to_wide_buffer(data.szTip, std::size(data.szTip), to_wide(tooltip));
    if (!shell_notify_icon(NIM_ADD, data))
        return std::unexpected(last_win32_error("failed to add tray icon"));
    tray.m_icon_added = true;

    data.uVersion = NOTIFYICON_VERSION_4;
    if (!shell_notify_icon(NIM_SETVERSION, data))
        return std::unexpected(last_win32_error("failed to set tray icon version"));
    return tray;
}

TrayIcon::TrayIcon(TrayIcon&& other) noexcept
    : m_notify_data(other.m_notify_data),
      m_message_window(std::move(other.m_message_window)),
      m_click_handler(std::move(other.m_click_handler)),
      m_icon_added(std::exchange(other.m_icon_added, false))
{
}

TrayIcon& TrayIcon::operator=(TrayIcon&& other) noexcept
{
    if (this != &other) {
        release();
        m_notify_data = other.m_notify_data;
        m_message_window = std::move(other.m_message_window);
        m_click_handler = std::move(other.m_click_handler);
        m_icon_added = std::exchange(other.m_icon_added, false);
    }
    return *this;
}

void TrayIcon::release()
{
    if (m_icon_added)
        shell_notify_icon(NIM_DELETE, m_notify_data);
    m_icon_added = false;
    if (m_message_window) {
        // No later message may reach the action.
        SetWindowLongPtrW(m_message_window.get(), GWLP_USERDATA, 0);
        m_message_window.reset();
    }
    m_click_handler.reset();
}

} // namespace vexilo
