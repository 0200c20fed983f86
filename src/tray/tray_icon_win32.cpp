#include "src/tray/tray_icon_win32.h"

#include <algorithm>
#include <utility>

#include "src/base/system_error.h"
#include "src/base/utf.h"
#include "src/icon/app_icon_win32.h"

namespace vexilo {

struct TrayIcon::State {
    Actions actions;
    TrayShell shell;
    NOTIFYICONDATAW data {};
    // The shell's broadcast after the taskbar was created; 0 when it could not be registered.
    UINT taskbar_created = 0;
    bool icon_added = false; // the shell holds the icon (the release deletes it)
    int refusals = 0;        // tries refused in a row since the last success or "TaskbarCreated"
    bool retry_due = false;  // a retry timer was asked for and has not come yet
};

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

bool shell_notify_icon(const TrayIcon::State& state, DWORD command, NOTIFYICONDATAW& data)
{
    if (state.shell.notify_icon)
        return state.shell.notify_icon(command, data);
    return Shell_NotifyIconW(command, &data) != FALSE;
}

bool is_click_event(UINT event) { return event == WM_LBUTTONUP || event == WM_LBUTTONDBLCLK || event == NIN_SELECT; }

// Adds the icon, then asks for version-4 notifications; true when the shell holds the icon. An add that
// the shell answered late (at logon it may time out and still add the icon) leaves an icon that NIM_MODIFY
// finds: that counts as added. A refused version leaves the icon with the older notifications, which
// carry the event in lParam's low word as well, so clicks still arrive: the icon is there, and is not
// added again.
bool add_icon(TrayIcon::State& state)
{
    NOTIFYICONDATAW& data = state.data;
    data.uVersion = 0;
    if (!shell_notify_icon(state, NIM_ADD, data) && !shell_notify_icon(state, NIM_MODIFY, data))
        return false;
    state.icon_added = true;
    data.uVersion = NOTIFYICON_VERSION_4;
    if (!shell_notify_icon(state, NIM_SETVERSION, data))
        data.uVersion = 0;
    return true;
}

void start_retry_timer(const TrayIcon::State& state, HWND window, std::chrono::milliseconds delay)
{
    if (state.shell.start_retry_timer)
        state.shell.start_retry_timer(window, delay);
    else
        // A timer that cannot be made leaves the icon to the next "TaskbarCreated".
        (void)SetTimer(window, tray_retry_timer, static_cast<UINT>(delay.count()), nullptr);
}

// One try at the icon; a refusal asks for the next try after a growing delay.
void try_to_show_icon(TrayIcon::State& state, HWND window)
{
    state.retry_due = false;
    if (add_icon(state)) {
        state.refusals = 0;
        return;
    }
    ++state.refusals;
    state.retry_due = true;
    start_retry_timer(state, window, tray_retry_delay(state.refusals));
}

void run_action(const TrayIcon::Action& action) noexcept
{
    if (!action)
        return;
    try {
        action();
    } catch (...) {
        // Nothing may leave a window procedure.
    }
}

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
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto* state = reinterpret_cast<TrayIcon::State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == tray_callback_message) {
        // Version 4: the event is in the low word of lParam.
        const UINT event = LOWORD(lparam);
        if (is_click_event(event)) {
            if (state)
                run_action(state->actions.click);
            return 0;
        }
    } else if (state && state->taskbar_created != 0 && message == state->taskbar_created) {
        // A new taskbar knows no icon: add ours again, and go on trying while it refuses.
        state->icon_added = false;
        state->refusals = 0;
        try {
            try_to_show_icon(*state, window);
        } catch (...) {
        }
        return 0;
    } else if (message == WM_TIMER && wparam == tray_retry_timer) {
        KillTimer(window, tray_retry_timer); // one try per timer; a refusal asks for the next
        if (state && state->retry_due) {
            try {
                try_to_show_icon(*state, window);
            } catch (...) {
            }
        }
        return 0;
    } else if (message == WM_QUERYENDSESSION) {
        if (state)
            run_action(state->actions.session_end_asked);
        return TRUE; // the program never holds the session up
    } else if (message == WM_ENDSESSION) {
        if (wparam != FALSE && state)
            run_action(state->actions.session_ending);
        return 0;
    } else if (message == WM_DISPLAYCHANGE || message == WM_DPICHANGED ||
               (message == WM_SETTINGCHANGE && wparam == SPI_SETWORKAREA)) {
        if (state)
            run_action(state->actions.display_changed);
        return 0; // the window is never shown: nothing of it to move or scale
    } else if (message == WM_CLOSE) {
        // Only the settings window's "Quit completely" ends the program.
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

Result<TrayIcon> TrayIcon::make(std::string_view tooltip, Actions actions, TrayShell shell)
{
    HINSTANCE instance = VX_TRY(module_instance_handle());

    TrayIcon tray;
    tray.m_state = std::make_unique<State>();
    State& state = *tray.m_state;
    state.actions = std::move(actions);
    state.shell = std::move(shell);
    state.taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");

    WNDCLASSW window_class {};
    window_class.lpfnWndProc = tray_window_proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class); // fails harmlessly when the class exists already

    // Top-level and never shown: a message-only window would hear no broadcast and no session end.
    tray.m_window.reset(
        CreateWindowExW(0, class_name, window_title, 0, 0, 0, 0, 0, nullptr, nullptr, instance, &state));
    if (!tray.m_window)
        return std::unexpected(last_win32_error("failed to create tray message window"));
    // An elevated program still hears the broadcast of the (not elevated) shell.
    if (state.taskbar_created != 0)
        (void)ChangeWindowMessageFilterEx(tray.m_window.get(), state.taskbar_created, MSGFLT_ALLOW, nullptr);

    HICON icon = VX_TRY_CONTEXT(load_app_icon(), "failed to load tray icon");

    NOTIFYICONDATAW& data = state.data;
    data = NOTIFYICONDATAW {};
    data.cbSize = sizeof data;
    data.hWnd = tray.m_window.get();
    data.uID = icon_id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = tray_callback_message;
    data.hIcon = icon;
    copy_to_wide_buffer(data.szTip, std::size(data.szTip), to_wide(tooltip));

    // A shell that is not ready yet refuses the icon: the program goes on, and the window tries again.
    try_to_show_icon(state, tray.m_window.get());
    return tray;
}

TrayIcon::TrayIcon(TrayIcon&& other) noexcept : m_window(std::move(other.m_window)), m_state(std::move(other.m_state))
{
}

TrayIcon& TrayIcon::operator=(TrayIcon&& other) noexcept
{
    if (this != &other) {
        release();
        m_window = std::move(other.m_window);
        m_state = std::move(other.m_state);
    }
    return *this;
}

TrayIcon::~TrayIcon() { release(); }

const NOTIFYICONDATAW& TrayIcon::notify_data() const
{
    static const NOTIFYICONDATAW none {};
    return m_state ? m_state->data : none;
}

bool TrayIcon::icon_shown() const { return m_state && m_state->icon_added; }

void TrayIcon::release()
{
    if (m_state && m_state->icon_added)
        shell_notify_icon(*m_state, NIM_DELETE, m_state->data);
    if (m_window) {
        // No later message may reach the actions or start another try; destroying the window ends its timer.
        SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, 0);
        m_window.reset();
    }
    m_state.reset();
}

} // namespace vexilo
