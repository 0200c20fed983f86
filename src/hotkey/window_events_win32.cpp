#include "src/hotkey/window_events_win32.h"

#include <windows.h>

#include <atomic>

#include "src/hotkey/input_rings.h"
#include "src/hotkey/input_waiter.h"

namespace vexilo {
namespace {

// The watched windows, each field a cell of its own. Written by the hooks' thread and the worker, read
// by the procedure, each relaxed: a read between the stores of one change may mix the old window with
// the new one's ids, which misjudges an event raised just as the window changes, and the change of the
// foreground wakes anyway.
struct WatchedCells {
    std::atomic<WindowHandle> root { 0 };
    std::atomic<std::uint32_t> thread { 0 };
    std::atomic<std::uint32_t> process { 0 };

    void store(const WatchedWindow& window)
    {
        root.store(window.root, std::memory_order_relaxed);
        thread.store(window.thread, std::memory_order_relaxed);
        process.store(window.process, std::memory_order_relaxed);
    }
    WatchedWindow load() const
    {
        return { root.load(std::memory_order_relaxed), thread.load(std::memory_order_relaxed),
                 process.load(std::memory_order_relaxed) };
    }
};

WatchedCells FOREGROUND;
WatchedCells ANCHOR;
std::atomic<std::uint32_t> SKIPPED_PROCESS { 0 };
// The worker's own last looks, so that it writes only what it saw change.
std::atomic<WindowHandle> WORKER_FOREGROUND { 0 };
std::atomic<WindowHandle> WORKER_ANCHOR { 0 };

HWND as_hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle as_handle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

std::uint32_t process_of(WindowHandle window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(as_hwnd(window), &process);
    return process;
}

// Two calls of the window manager, both local to the process on Windows.
WatchedWindow watched_window_of(WindowHandle window)
{
    if (window == 0)
        return {};
    WatchedWindow watched;
    watched.root = as_handle(GetAncestor(as_hwnd(window), GA_ROOT));
    DWORD process = 0;
    watched.thread = watched.root == 0 ? 0 : GetWindowThreadProcessId(as_hwnd(watched.root), &process);
    watched.process = process;
    return watched;
}

void CALLBACK window_event_proc(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                DWORD) noexcept
{
    report_window_event(WindowEvent { event, as_handle(window), static_cast<std::int32_t>(object),
                                      static_cast<std::int32_t>(child), thread });
}

} // namespace

void report_window_event(const WindowEvent& event) noexcept
{
    switch (window_event_effect(event, watched_windows(), process_of)) {
    case WindowEventEffect::dropped:
        return;
    case WindowEventEffect::new_foreground:
        FOREGROUND.store(watched_window_of(event.window));
        break;
    case WindowEventEffect::change:
        break;
    }
    report_window_change();
}

void install_window_event_hooks(WindowEventSources sources) noexcept
{
    struct EventRange {
        DWORD first;
        DWORD last;
    };
    static constexpr EventRange ranges[] = {
        { EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND },
        { EVENT_SYSTEM_MINIMIZESTART, EVENT_SYSTEM_MINIMIZEEND },
        { EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE },
        { EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS },
        { EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE },
        { EVENT_OBJECT_TEXTSELECTIONCHANGED, EVENT_OBJECT_TEXTSELECTIONCHANGED },
    };
    const bool own_skipped = sources == WindowEventSources::other_processes;
    SKIPPED_PROCESS.store(own_skipped ? GetCurrentProcessId() : 0, std::memory_order_relaxed);
    const DWORD flags = WINEVENT_OUTOFCONTEXT | (own_skipped ? WINEVENT_SKIPOWNPROCESS : 0);
    // The window in front before the first change of it.
    FOREGROUND.store(watched_window_of(as_handle(GetForegroundWindow())));
    bool all_installed = true;
    for (const EventRange& range : ranges) {
        if (SetWinEventHook(range.first, range.last, nullptr, window_event_proc, 0, 0, flags) == nullptr)
            all_installed = false;
    }
    if (all_installed)
        note_hook_installed(InputHook::window_events);
}

void watch_foreground_window(WindowHandle window) noexcept
{
    if (WORKER_FOREGROUND.exchange(window, std::memory_order_relaxed) != window)
        FOREGROUND.store(watched_window_of(window));
}

void watch_anchor_window(WindowHandle window) noexcept
{
    if (WORKER_ANCHOR.exchange(window, std::memory_order_relaxed) != window)
        ANCHOR.store(watched_window_of(window));
}

WindowEventWatch watched_windows()
{
    return { FOREGROUND.load(), ANCHOR.load(), SKIPPED_PROCESS.load(std::memory_order_relaxed) };
}

} // namespace vexilo
