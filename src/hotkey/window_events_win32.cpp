#include "src/hotkey/window_events_win32.h"

#include <windows.h>

#include "src/hotkey/input_listener.h"
#include "src/hotkey/input_rings.h"

namespace vexilo {
namespace {

void CALLBACK window_event_proc(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD) noexcept
{
    // The pointer's own moves come as the cursor's location changes, and each object's inside a window
    // as its own: only the caret and whole windows move what the overlay follows.
    if (event == EVENT_OBJECT_LOCATIONCHANGE && object != OBJID_CARET &&
        !(object == OBJID_WINDOW && child == CHILDID_SELF))
        return;
    if ((event == EVENT_OBJECT_DESTROY || event == EVENT_OBJECT_SHOW || event == EVENT_OBJECT_HIDE) &&
        !(object == OBJID_WINDOW && child == CHILDID_SELF))
        return;
    report_outside_change();
}

} // namespace

void install_window_event_hooks() noexcept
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
    bool all_installed = true;
    for (const EventRange& range : ranges) {
        if (SetWinEventHook(range.first, range.last, nullptr, window_event_proc, 0, 0, WINEVENT_OUTOFCONTEXT) ==
            nullptr)
            all_installed = false;
    }
    if (all_installed)
        note_hook_installed(InputHook::window_events);
}

} // namespace vexilo
