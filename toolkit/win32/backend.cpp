#include "toolkit/win32/backend.h"

#include <algorithm>

#include "toolkit/core/context.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/window_adapter.h"

namespace toolkit::win32 {

namespace {

constexpr wchar_t message_window_class[] = L"ToolkitEventLoop";
constexpr UINT wake_message = WM_APP + 0x41;
constexpr UINT_PTR turn_timer = 1;

} // namespace

Win32EventLoop::Win32EventLoop() : m_queue([this] { wake(); })
{
    static const bool registered = [] {
        WNDCLASSEXW wc {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = window_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = message_window_class;
        return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (registered)
        m_message_window = platform::UniqueWindow(CreateWindowExW(
            0, message_window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (m_message_window)
        SetWindowLongPtrW(m_message_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32EventLoop::~Win32EventLoop()
{
    // First: after this no poster reaches the wake-up, which touches this loop.
    m_queue.close();
    if (m_message_window)
        SetWindowLongPtrW(m_message_window.get(), GWLP_USERDATA, 0);
    m_message_window.reset();
}

void Win32EventLoop::wake()
{
    // One wake-up message at a time is enough: the turn it starts runs everything queued so far.
    if (!m_wake_pending.exchange(true) && m_message_window)
        if (!PostMessageW(m_message_window.get(), wake_message, 0, 0))
            m_wake_pending = false;
}

LRESULT CALLBACK Win32EventLoop::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (loop && (message == wake_message || (message == WM_TIMER && wparam == turn_timer))) {
        // Also reached from modal loops (a window being dragged), which pump messages but not our loop, and
        // from a turn's own closure that pumps messages: that nested turn is safe too.
        if (loop->m_running)
            loop->turn();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

void Win32EventLoop::turn() noexcept
{
    m_wake_pending = false;
    // The queues drop what throws, item by item; what is left (a failed allocation in the loop's own
    // bookkeeping) ends this turn only: the next message brings the next one.
    try {
        m_queue.run_pending();
        Context::current().run_turn();
        arm_timer();
    } catch (...) {
    }
}

void Win32EventLoop::arm_timer()
{
    if (!m_message_window)
        return;
    Context& context = Context::current();
    std::optional<Milliseconds> wait;
    if (context.has_active_animations() || context.change_trackers().has_pending())
        wait = Milliseconds(16);
    else if (auto next = context.timers().next_deadline())
        wait = std::max(Milliseconds(0), *next - context.clock().now());
    if (!wait) {
        KillTimer(m_message_window.get(), turn_timer);
        return;
    }
    SetTimer(m_message_window.get(), turn_timer,
             UINT(std::clamp<long long>(wait->count(), USER_TIMER_MINIMUM, 0x7ffffff0)), nullptr);
}

PlatformStatus Win32EventLoop::run()
{
    if (m_queue.closed())
        return platform_error("the event loop has ended");
    if (!m_message_window)
        return platform_error(system_error_text("failed to create the event loop's window", GetLastError()));
    m_quit = false;
    m_running = true;
    struct Ended {
        Win32EventLoop& loop;
        ~Ended()
        {
            loop.m_running = false;
            KillTimer(loop.m_message_window.get(), turn_timer);
            loop.m_queue.close();
        }
    } ended { *this };
    MSG msg;
    while (!m_quit) {
        turn();
        if (m_quit)
            break;
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0)
            break; // WM_QUIT (or a broken queue)
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        while (!m_quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                m_quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return {};
}

void Win32EventLoop::quit()
{
    m_quit = true;
    // Wakes GetMessage when quit() comes from outside a message (a timer's callback runs inside one).
    if (m_message_window)
        PostMessageW(m_message_window.get(), WM_NULL, 0, 0);
}

Win32Backend::Win32Backend() : m_fonts(std::make_unique<FontCache>()) { set_backend(this); }

Win32Backend::~Win32Backend()
{
    set_backend(nullptr);
    m_fonts.reset(); // before GDI+ stops
}

PlatformResult<std::shared_ptr<WindowAdapter>> Win32Backend::create_window_adapter()
{
    if (!m_gdiplus.ok())
        return platform_error("failed to start GDI+");
    auto adapter = Win32WindowAdapter::create(*m_fonts);
    if (!adapter)
        return std::unexpected(adapter.error());
    return std::shared_ptr<WindowAdapter>(*adapter);
}

} // namespace toolkit::win32
