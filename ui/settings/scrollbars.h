#pragma once
// The scrollbars of the settings page's three scroll areas, as operations on the window's record.
//
// Each area's scrollbar (track and thumb) shows while its shown flag is set or its strip is pressed. A
// reveal sets the flag and re-arms the area's timer, whose expiry clears the flag again 550 ms after the
// latest reveal; the timer's running property follows the flag, and the window's timer update starts and
// stops the timer by it. A press or drag on the strip reveals and moves the content so that the thumb's
// centre sits under the pointer, pinned to the start or the end within half a thumb of either; a release
// re-arms the timer, so the scrollbar stays for another 550 ms after it.
//
// A re-arm acts only while the timer runs or the flag is set. After an expiry the flag is clear and the
// update has stopped the timer; starting it again there would leave a repeating timer that nothing stops,
// so a release that comes after the expiry hides the scrollbar at once and leaves the timer stopped.
//
// The translate area keeps its scroll state in root properties (whether it overflows, its thumb length,
// the content height its drag works with), and reveals and drags only while its content overflows; the
// other two work with the height of their content item, which fits the rows it holds. UI thread only.

#include <algorithm>

#include "ui/settings/settings_window_inner.h"

namespace vexilo {

namespace settings {

// The thumb is as long as the viewport is high times the share of the content it shows, but at least
// 28 px; the quotient is taken in double precision and rounded to a float.
constexpr float scrollbar_thumb_length(float viewport_height, float content_height)
{
    return std::max(28.0f, float(double(viewport_height) * viewport_height / content_height));
}

// What the operations need of one area. The three property members are null for an area that works with
// its content item's height.
struct ScrollbarArea {
    toolkit::Viewport SettingsWindowInner::*content;
    toolkit::TouchArea SettingsWindowInner::*strip;
    toolkit::Property<bool> SettingsWindowInner::*shown;
    ScrollbarTimer SettingsWindowInner::*timer;
    float viewport_height;
    toolkit::Property<bool> SettingsWindowInner::*overflows = nullptr;
    toolkit::Property<float> SettingsWindowInner::*thumb_length = nullptr;
    toolkit::Property<float> SettingsWindowInner::*drag_content_height = nullptr;
};

using Inner = SettingsWindowInner;

inline constexpr ScrollbarArea general_scrollbar {
    .content = &Inner::general_scroll_content,
    .strip = &Inner::general_scrollbar_strip,
    .shown = &Inner::general_scrollbar_shown,
    .timer = &Inner::general_scrollbar_timer,
    .viewport_height = 368,
};

inline constexpr ScrollbarArea translate_scrollbar {
    .content = &Inner::translate_scroll_content,
    .strip = &Inner::translate_scrollbar_strip,
    .shown = &Inner::translate_scrollbar_shown,
    .timer = &Inner::translate_scrollbar_timer,
    .viewport_height = 182,
    .overflows = &Inner::translate_scroll_overflows,
    .thumb_length = &Inner::translate_thumb_length,
    .drag_content_height = &Inner::translate_drag_content_height,
};

inline constexpr ScrollbarArea appearance_scrollbar {
    .content = &Inner::appearance_scroll_content,
    .strip = &Inner::appearance_scrollbar_strip,
    .shown = &Inner::appearance_scrollbar_shown,
    .timer = &Inner::appearance_scrollbar_timer,
    .viewport_height = 368,
};

void reveal_scrollbar(Inner& window, const ScrollbarArea& area);
void drag_scrollbar(Inner& window, const ScrollbarArea& area, float pointer_y);
void release_scrollbar(Inner& window, const ScrollbarArea& area);

} // namespace settings

} // namespace vexilo
