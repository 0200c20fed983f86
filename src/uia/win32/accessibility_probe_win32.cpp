#include "src/uia/win32/accessibility_probe.h"

#include <oleacc.h>

#include "src/base/com_ptr_win32.h"
#include "src/win32/window_queries.h"

namespace vexilo {
namespace {

constexpr LONG accessible_object_id = 1;
constexpr auto wake_interval = std::chrono::seconds(2);

} // namespace

WinEventHookGuard::~WinEventHookGuard()
{
    if (m_hook)
        UnhookWinEvent(m_hook);
}

void request_accessible_object(HWND window, LONG child_id)
{
    ComPtr<IAccessible> accessible;
    VARIANT child;
    VariantInit(&child);
    // The answer does not matter: asking is what makes the application build its accessibility tree.
    AccessibleObjectFromEvent(window, static_cast<DWORD>(accessible_object_id), static_cast<DWORD>(child_id),
                              accessible.put(), &child);
    VariantClear(&child);
}

void CALLBACK accessibility_alert_proc(HWINEVENTHOOK, DWORD event, HWND window, LONG object_id, LONG child_id, DWORD,
                                       DWORD)
{
    if (event != EVENT_SYSTEM_ALERT || window == nullptr || object_id != accessible_object_id)
        return;
    // The request is a message the window must answer.
    if (is_hung_window(window))
        return;
    request_accessible_object(window, child_id < 0 ? 0 : child_id);
}

AccessibilityProbe::AccessibilityProbe(AccessibilityEnvironment environment) : m_environment(std::move(environment))
{
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, accessibility_alert_proc, 0, 0,
                        WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (hook)
        m_alert_hook.emplace(hook);
}

void AccessibilityProbe::wake()
{
    std::lock_guard guard(m_wake->lock);
    const auto now = m_environment.now();
    if (m_wake->last_wake && now - *m_wake->last_wake < wake_interval)
        return;
    m_wake->last_wake = now;
    const HWND foreground = m_environment.foreground_window();
    if (!foreground || is_hung_window(foreground))
        return;
    request_accessible_object(foreground, 0);
}

std::optional<std::chrono::steady_clock::time_point> AccessibilityProbe::last_wake() const
{
    std::lock_guard guard(m_wake->lock);
    return m_wake->last_wake;
}

} // namespace vexilo
