#include "ui/settings/scrollbars.h"

namespace vexilo {

namespace settings {

namespace {

bool acts(const Inner& window, const ScrollbarArea& area) { return !area.overflows || (window.*area.overflows).get(); }

// A full interval from now, but never for a timer that the expiry has stopped while nothing shows.
void rearm_timer(Inner& window, const ScrollbarArea& area)
{
    ScrollbarTimer& timer = window.*area.timer;
    if (timer.timer.running() || (window.*area.shown).get())
        timer.timer.restart();
}

} // namespace

void reveal_scrollbar(Inner& window, const ScrollbarArea& area)
{
    if (!acts(window, area))
        return;
    (window.*area.shown).set(true);
    // A timer never started stays so: the flag's change makes the timer update start it.
    rearm_timer(window, area);
}

void drag_scrollbar(Inner& window, const ScrollbarArea& area, float pointer_y)
{
    if (!acts(window, area))
        return;
    reveal_scrollbar(window, area);
    const float h = area.viewport_height;
    const float content_height = (window.*area.content).height.get();
    const float thumb =
        area.thumb_length ? (window.*area.thumb_length).get() : scrollbar_thumb_length(h, content_height);
    const float content = area.drag_content_height ? (window.*area.drag_content_height).get() : content_height;
    const float overflow = content - h;
    float content_y;
    if (pointer_y <= thumb / 2)
        content_y = 0;
    else if (pointer_y >= h - thumb / 2)
        content_y = -overflow;
    else
        content_y = -((pointer_y - thumb / 2) * overflow / (h - thumb));
    (window.*area.content).y.set(content_y);
}

void release_scrollbar(Inner& window, const ScrollbarArea& area)
{
    if ((window.*area.strip).pressed.get())
        return;
    rearm_timer(window, area);
}

} // namespace settings

} // namespace vexilo
