#pragma once
// Which changes on screen that the WinEvent hooks hear (window_events_win32.h) can change what the
// overlay shows or is about to show, so that the sleeping threads wake only for those. A busy desktop
// raises events all the time (every window's move, every tooltip and menu shown or hidden, every caret
// move in any program), and each wake of the worker asks UI Automation of the application in front.
//
// An event counts when it is:
// - another window coming to the front;
// - a move of the keyboard focus, a move of the caret or a changed text selection raised by the
//   foreground window's thread, or by another thread of its process;
// - a whole window moved, resized, minimised, restored, shown, hidden or destroyed, when it is the
//   foreground window's root or the root of the window the overlay's panel was placed for (the anchor).
// Anything else is dropped, and so is every event of the program's own windows while the hooks are not to
// hear them. The rules look only at the event's own values and at the watched windows (kept in cells by
// the hooks and the worker), so that an event costs no call to another process; the one system call they
// may ask for, the process of the event's window, is asked only for the focus, the caret or a selection
// raised by another thread than the foreground window's.
//
// Portable: the values of winuser.h are spelled out below.

#include <cstdint>

#include "src/model/engine_clock.h"

namespace vexilo {

namespace win_event {
inline constexpr std::uint32_t system_foreground = 0x0003;             // EVENT_SYSTEM_FOREGROUND
inline constexpr std::uint32_t system_minimize_start = 0x0016;         // EVENT_SYSTEM_MINIMIZESTART
inline constexpr std::uint32_t system_minimize_end = 0x0017;           // EVENT_SYSTEM_MINIMIZEEND
inline constexpr std::uint32_t object_destroy = 0x8001;                // EVENT_OBJECT_DESTROY
inline constexpr std::uint32_t object_show = 0x8002;                   // EVENT_OBJECT_SHOW
inline constexpr std::uint32_t object_hide = 0x8003;                   // EVENT_OBJECT_HIDE
inline constexpr std::uint32_t object_focus = 0x8005;                  // EVENT_OBJECT_FOCUS
inline constexpr std::uint32_t object_location_change = 0x800B;        // EVENT_OBJECT_LOCATIONCHANGE
inline constexpr std::uint32_t object_text_selection_changed = 0x8014; // EVENT_OBJECT_TEXTSELECTIONCHANGED

inline constexpr std::int32_t window_object = 0; // OBJID_WINDOW
inline constexpr std::int32_t caret_object = -8; // OBJID_CARET
inline constexpr std::int32_t self_child = 0;    // CHILDID_SELF
} // namespace win_event

// One event as the hooks' procedure gets it: the event, its window (0 for none), object and child, and
// the thread that raised it.
struct WindowEvent {
    std::uint32_t event = 0;
    WindowHandle window = 0;
    std::int32_t object = 0;
    std::int32_t child = 0;
    std::uint32_t thread = 0;
};

// A window the rules watch: its root (the top-level window) and the thread and process that own it;
// zeros while none is known.
struct WatchedWindow {
    WindowHandle root = 0;
    std::uint32_t thread = 0;
    std::uint32_t process = 0;

    bool operator==(const WatchedWindow&) const = default;
};

struct WindowEventWatch {
    WatchedWindow foreground;
    // The window the panel or dot shown was placed for.
    WatchedWindow anchor;
    // The program's own process when the hooks are not to hear it (0: every process is heard). Its own
    // windows raise nothing then, even where a system tells their events anyway (Wine 8 ignores the
    // flag that asks it not to): a watched window of its own counts for nothing.
    std::uint32_t skipped_process = 0;
};

enum class WindowEventEffect : std::uint8_t {
    dropped,
    // Wakes the waiters for changes.
    change,
    // Another window in front: the foreground the rules watch is now the event's window, then the
    // waiters wake.
    new_foreground,
};

// `process_of(window)` gives the id of the process that owns a window (0 when it cannot tell).
template <typename ProcessOf>
WindowEventEffect window_event_effect(const WindowEvent& e, const WindowEventWatch& watch, ProcessOf&& process_of)
{
    using namespace win_event;
    const auto heard = [&](const WatchedWindow& window) {
        return window.root != 0 && (watch.skipped_process == 0 || window.process != watch.skipped_process);
    };
    const bool whole_window = e.object == window_object && e.child == self_child;
    const auto watched_root = [&] {
        return e.window != 0 &&
            ((heard(watch.foreground) && e.window == watch.foreground.root) ||
             (heard(watch.anchor) && e.window == watch.anchor.root));
    };
    // The foreground's own threads: its window's first, which raises nearly all of them; then its process.
    const auto from_foreground = [&] {
        const WatchedWindow& front = watch.foreground;
        if (!heard(front))
            return false;
        if (e.thread != 0 && e.thread == front.thread)
            return true;
        return e.window != 0 && front.process != 0 && process_of(e.window) == front.process;
    };
    const auto change_if = [](bool counts) { return counts ? WindowEventEffect::change : WindowEventEffect::dropped; };
    switch (e.event) {
    case system_foreground:
        return WindowEventEffect::new_foreground;
    case object_focus:
    case object_text_selection_changed:
        return change_if(from_foreground());
    case object_location_change:
        // The pointer's own moves come as the cursor's, and each object's inside a window as its own.
        if (e.object == caret_object)
            return change_if(from_foreground());
        return change_if(whole_window && watched_root());
    case object_show:
    case object_hide:
    case object_destroy:
        return change_if(whole_window && watched_root());
    case system_minimize_start:
    case system_minimize_end:
        return change_if(watched_root());
    default:
        return WindowEventEffect::dropped;
    }
}

} // namespace vexilo
