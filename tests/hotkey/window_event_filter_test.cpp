// Which WinEvents wake the sleeping threads: only those that can change what the overlay shows, judged
// from the event's own values and the watched windows, with at most one question about a window's
// process, and none for a whole window's move; never those of the program's own windows, unless the
// hooks are to hear its own process (tests).

#include "src/hotkey/window_event_filter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vexilo {
namespace {

using namespace win_event;

// A small desktop: the foreground window with a child, a window of another thread of its process, the
// window the panel was placed for, and an unrelated application's window.
struct DesktopWindow {
    WindowHandle handle;
    std::uint32_t thread;
    std::uint32_t process;
};

enum class Relation { foreground_root, foreground_child, foreground_process, anchor_root, unrelated, none };

const std::map<Relation, DesktopWindow> desktop = {
    { Relation::foreground_root, { 0x10, 100, 7 } },    { Relation::foreground_child, { 0x11, 100, 7 } },
    { Relation::foreground_process, { 0x12, 101, 7 } }, { Relation::anchor_root, { 0x20, 200, 8 } },
    { Relation::unrelated, { 0x30, 300, 9 } },          { Relation::none, { 0, 0, 0 } },
};
constexpr WatchedWindow foreground { 0x10, 100, 7 };
constexpr WatchedWindow anchor { 0x20, 200, 8 };

constexpr std::int32_t client_object = -4;    // OBJID_CLIENT
constexpr std::int32_t cursor_object = -9;    // OBJID_CURSOR
constexpr std::uint32_t name_change = 0x800C; // EVENT_OBJECT_NAMECHANGE

// Which watched window is the program's own, while the hooks are not to hear its process.
enum class Own { none, foreground, anchor };

TEST(WindowEventFilter, OnlyEventsThatConcernWhatTheOverlayShowsWake)
{
    using enum Relation;
    using enum WindowEventEffect;
    struct Case {
        const char* name;
        std::uint32_t event;
        std::int32_t object;
        Relation window;
        Own own;
        WindowEventEffect effect;
        int process_questions;
    };
    const Case cases[] = {
        { "another window in front", system_foreground, window_object, unrelated, Own::none, new_foreground, 0 },
        { "the focus moves in the foreground window", object_focus, client_object, foreground_child, Own::none, change,
          0 },
        { "the focus moves in another thread of the foreground's process", object_focus, client_object,
          foreground_process, Own::none, change, 1 },
        { "a background application moves its focus", object_focus, client_object, unrelated, Own::none, dropped, 1 },
        { "the anchor's application moves its focus", object_focus, client_object, anchor_root, Own::none, dropped, 1 },
        { "the caret moves in the foreground window", object_location_change, caret_object, foreground_child, Own::none,
          change, 0 },
        { "the caret moves in another thread of the foreground's process", object_location_change, caret_object,
          foreground_process, Own::none, change, 1 },
        { "a console behind prints: its caret moves", object_location_change, caret_object, unrelated, Own::none,
          dropped, 1 },
        { "a selection changes in the foreground window", object_text_selection_changed, client_object, foreground_root,
          Own::none, change, 0 },
        { "a selection changes behind", object_text_selection_changed, client_object, unrelated, Own::none, dropped,
          1 },
        { "the foreground window moves or is resized", object_location_change, window_object, foreground_root,
          Own::none, change, 0 },
        { "the anchor's window moves", object_location_change, window_object, anchor_root, Own::none, change, 0 },
        { "a child window of the foreground moves", object_location_change, window_object, foreground_child, Own::none,
          dropped, 0 },
        { "a window of another thread moves", object_location_change, window_object, foreground_process, Own::none,
          dropped, 0 },
        { "another application's window is dragged", object_location_change, window_object, unrelated, Own::none,
          dropped, 0 },
        { "an object inside the foreground window moves", object_location_change, client_object, foreground_root,
          Own::none, dropped, 0 },
        { "the pointer moves", object_location_change, cursor_object, none, Own::none, dropped, 0 },
        { "the foreground window is hidden", object_hide, window_object, foreground_root, Own::none, change, 0 },
        { "the foreground window is destroyed", object_destroy, window_object, foreground_root, Own::none, change, 0 },
        { "the anchor's window is shown", object_show, window_object, anchor_root, Own::none, change, 0 },
        { "the anchor's window is destroyed", object_destroy, window_object, anchor_root, Own::none, change, 0 },
        { "a tooltip or menu is shown", object_show, window_object, unrelated, Own::none, dropped, 0 },
        { "a notification is hidden", object_hide, window_object, unrelated, Own::none, dropped, 0 },
        { "a child window of the foreground is shown", object_show, window_object, foreground_child, Own::none, dropped,
          0 },
        { "the caret is shown in the foreground window", object_show, caret_object, foreground_child, Own::none,
          dropped, 0 },
        { "the foreground window is minimised", system_minimize_start, window_object, foreground_root, Own::none,
          change, 0 },
        { "the anchor's window is restored", system_minimize_end, window_object, anchor_root, Own::none, change, 0 },
        { "another window is minimised", system_minimize_start, window_object, unrelated, Own::none, dropped, 0 },
        { "the foreground window's name changes", name_change, window_object, foreground_root, Own::none, dropped, 0 },
        // The settings window in front, the panel placed for the application the user came from.
        { "the focus moves in the program's own window in front", object_focus, client_object, foreground_child,
          Own::foreground, dropped, 0 },
        { "the caret moves in the program's own window in front", object_location_change, caret_object,
          foreground_child, Own::foreground, dropped, 0 },
        { "the program's own window in front moves", object_location_change, window_object, foreground_root,
          Own::foreground, dropped, 0 },
        { "the anchor's window still moves while the program's is in front", object_location_change, window_object,
          anchor_root, Own::foreground, change, 0 },
        { "the program's own window the panel was placed for is hidden", object_hide, window_object, anchor_root,
          Own::anchor, dropped, 0 },
        { "another window comes in front of the program's own", system_foreground, window_object, unrelated,
          Own::foreground, new_foreground, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesktopWindow& window = desktop.at(c.window);
        int questions = 0;
        const auto process_of = [&](WindowHandle handle) {
            ++questions;
            for (const auto& [relation, known] : desktop) {
                if (known.handle == handle)
                    return known.process;
            }
            return std::uint32_t { 0 };
        };
        WindowEventWatch watch { foreground, anchor, 0 };
        if (c.own != Own::none)
            watch.skipped_process = c.own == Own::foreground ? foreground.process : anchor.process;
        const WindowEvent event { c.event, window.handle, c.object, self_child, window.thread };
        EXPECT_EQ(window_event_effect(event, watch, process_of), c.effect);
        EXPECT_EQ(questions, c.process_questions);
        // Where the hooks hear every process (the tests' own windows), the program's windows count like any.
        if (c.own != Own::none) {
            watch.skipped_process = 0;
            const WindowEventEffect heard = window_event_effect(event, watch, process_of);
            EXPECT_NE(heard, WindowEventEffect::dropped) << "heard from every process";
        }
    }
}

// Before any window is known to be in front (and between the worker's and the hooks' first looks), the
// focus, caret and selection belong to no one the overlay follows; the anchor's window still counts.
TEST(WindowEventFilter, WithoutAKnownForegroundOnlyTheAnchorsWindowAndANewForegroundWake)
{
    const auto no_process = [](WindowHandle) { return std::uint32_t { 0 }; };
    const WindowEventWatch unknown { {}, anchor, 0 };
    EXPECT_EQ(window_event_effect({ object_focus, 0x11, -4, 0, 100 }, unknown, no_process), WindowEventEffect::dropped);
    EXPECT_EQ(window_event_effect({ object_location_change, 0x11, caret_object, 0, 0 }, unknown, no_process),
              WindowEventEffect::dropped);
    EXPECT_EQ(window_event_effect({ object_location_change, 0x20, window_object, 0, 200 }, unknown, no_process),
              WindowEventEffect::change);
    EXPECT_EQ(window_event_effect({ system_foreground, 0x10, window_object, 0, 100 }, {}, no_process),
              WindowEventEffect::new_foreground);
    // A window 0 is never the anchor's, even while no anchor is watched.
    EXPECT_EQ(window_event_effect({ object_hide, 0, window_object, 0, 0 }, {}, no_process), WindowEventEffect::dropped);
}

} // namespace
} // namespace vexilo
