#include "src/hotkey/input_counters.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "src/hotkey/input_rings.h"
#include "src/model/input_events.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t wm_keydown = 0x100;
constexpr std::uint32_t wm_keyup = 0x101;
constexpr std::uint32_t wm_char = 0x102;

// The cells are process-wide and only grow: every test compares differences. Events are dated an hour
// back, so the loaders' own expiry check (with the real clock) ends any pending sequence at once.
GestureInstant long_ago() { return GestureClock::now() - 1h; }

// A key event as the keyboard hook reports it, not injected.
void handle_key_event(std::uint32_t message, std::uint32_t virtual_key, GestureInstant at)
{
    static KeyModifierTracker modifiers;
    report_key_event(modifiers, KeyHookInput { message, virtual_key, 0, 0, at });
}

TEST(InputCounters, LastClickIsAbsentBeforeThenFirstPress)
{
    // Only meaningful as the first click of this process: the test program records no other.
    EXPECT_EQ(load_last_click(), std::nullopt);
    record_left_press(100, 200);
    EXPECT_EQ(load_last_click(), (LastClick { 1, 100, 200 }));
    record_left_press(-5, 7);
    EXPECT_EQ(load_last_click(), (LastClick { 2, -5, 7 }));
}

TEST(InputCounters, LoneTapIsCountedByTheLoader)
{
    const GestureInstant t = long_ago();
    const std::uint64_t before = load_shift_tap_total();
    handle_key_event(wm_keydown, vk_left_shift, t);
    handle_key_event(wm_keyup, vk_left_shift, t + 100ms);
    EXPECT_EQ(load_shift_tap_total(), before + 1);
    EXPECT_EQ(load_shift_tap_total(), before + 1);
}

TEST(InputCounters, TripleTapCountsOnceAndAddsNoTaps)
{
    const GestureInstant t = long_ago();
    const std::uint64_t taps = load_shift_tap_total();
    const std::uint64_t triples = load_triple_shift_count();
    for (int i = 0; i < 3; ++i) {
        handle_key_event(wm_keydown, vk_right_shift, t + i * 100ms);
        handle_key_event(wm_keyup, vk_right_shift, t + i * 100ms + 50ms);
    }
    EXPECT_EQ(load_triple_shift_count(), triples + 1);
    EXPECT_EQ(load_shift_tap_total(), taps);
}

TEST(InputCounters, TypedKeysCountKeyDownsOnly)
{
    const GestureInstant t = long_ago();
    const std::uint64_t before = load_typed_key_count();
    handle_key_event(wm_keydown, 0x41, t);
    handle_key_event(wm_keydown, 0x41, t + 30ms); // auto-repeat
    handle_key_event(wm_keyup, 0x41, t + 40ms);
    handle_key_event(wm_char, 0x41, t + 40ms);
    handle_key_event(wm_keydown, vk_left_shift, t + 50ms);
    handle_key_event(wm_keyup, vk_left_shift, t + 900ms);
    EXPECT_EQ(load_typed_key_count(), before + 2);
}

// Only the keys that can copy, cut or open a menu count as input that may have written the clipboard:
// plain typing never passes for the user's own copy.
TEST(InputCounters, KeysThatCanWriteTheClipboardAreCountedApart)
{
    constexpr std::uint32_t vk_control = 0x11, vk_left_alt = 0xA4, vk_left_win = 0x5B, vk_delete = 0x2E;
    struct Case {
        const char* name;
        std::vector<std::uint32_t> held;
        std::uint32_t key;
        bool counts;
    };
    const Case cases[] = {
        { "a letter", {}, 'C', false },
        { "a shifted letter", { vk_left_shift }, 'C', false },
        { "Enter", {}, 0x0D, false },
        { "Delete", {}, vk_delete, false },
        { "Ctrl+C", { vk_control }, 'C', true },
        { "Ctrl+Insert", { vk_control }, 0x2D, true },
        { "Shift+Delete", { vk_left_shift }, vk_delete, true },
        { "Alt+E", { vk_left_alt }, 'E', true },
        { "Win+Shift+S", { vk_left_win, vk_left_shift }, 'S', true },
        { "Print Screen", {}, 0x2C, true },
        { "the menu key", {}, 0x5D, true },
        { "F10", {}, 0x79, true },
    };
    const GestureInstant t = long_ago();
    for (const Case& c : cases) {
        KeyModifierTracker modifiers;
        for (std::uint32_t key : c.held)
            report_key_event(modifiers, KeyHookInput { wm_keydown, key, 0, 0, t });
        const std::uint64_t before = load_clipboard_key_count();
        report_key_event(modifiers, KeyHookInput { wm_keydown, c.key, 0, 0, t + 10ms });
        EXPECT_EQ(load_clipboard_key_count() - before, c.counts ? 1u : 0u) << c.name;
        constexpr std::uint32_t injected = 0x10;
        report_key_event(modifiers, KeyHookInput { wm_keydown, c.key, 0, injected, t + 20ms });
        EXPECT_EQ(load_clipboard_key_count() - before, c.counts ? 1u : 0u) << c.name << ", injected";
        for (std::uint32_t key : c.held)
            report_key_event(modifiers, KeyHookInput { wm_keyup, key, 0, 0, t + 30ms });
    }
}

TEST(InputCounters, KeyEventsGoToTheRingWithTheirModifiersAndInjectedOnesAreNoTypedKeys)
{
    RingReader reader(key_event_ring());
    const GestureInstant t = long_ago();
    const std::uint64_t typed = load_typed_key_count();
    KeyModifierTracker modifiers;
    constexpr std::uint32_t injected = 0x10;
    report_key_event(modifiers, KeyHookInput { wm_keydown, vk_left_shift, 0x2A, 0, t });
    report_key_event(modifiers, KeyHookInput { wm_keydown, 'A', 0x1E, 0, t + 10ms });
    report_key_event(modifiers, KeyHookInput { wm_keyup, vk_left_shift, 0x2A, 0, t + 20ms });
    report_key_event(modifiers, KeyHookInput { wm_keydown, 'C', 0x2E, injected, t + 30ms });
    report_key_event(modifiers, KeyHookInput { wm_char, 'C', 0x2E, 0, t + 30ms });

    const RingBatch<KeyEvent> batch = reader.take();
    ASSERT_EQ(batch.events.size(), 4u);
    EXPECT_EQ(batch.events[1].virtual_key, 'A');
    EXPECT_EQ(batch.events[1].scan_code, 0x1E);
    EXPECT_TRUE(batch.events[1].down);
    EXPECT_EQ(batch.events[1].modifiers, key_modifier::left_shift);
    EXPECT_EQ(batch.events[1].at, t + 10ms);
    EXPECT_EQ(batch.events[2].modifiers, 0);
    EXPECT_TRUE(batch.events[3].injected());
    EXPECT_EQ(load_typed_key_count(), typed + 1) << "the A only";
}

TEST(InputCounters, MousePressAndReleaseGoToTheRingWithTheDragsReach)
{
    RingReader reader(mouse_event_ring());
    const GestureInstant t = long_ago();
    MousePressTracker press;
    constexpr std::uint32_t move = 0x200, down = 0x201, up = 0x202, right_down = 0x204;
    report_mouse_event(press, MouseHookInput { move, 0, 0, t });
    report_mouse_event(press, MouseHookInput { down, 100, 100, t + 10ms });
    report_mouse_event(press, MouseHookInput { move, 130, 140, t + 20ms }); // 900 + 1600
    report_mouse_event(press, MouseHookInput { move, 102, 100, t + 30ms });
    report_mouse_event(press, MouseHookInput { right_down, 102, 100, t + 35ms });
    report_mouse_event(press, MouseHookInput { up, 101, 100, t + 40ms });
    report_mouse_event(press, MouseHookInput { move, 500, 500, t + 50ms });

    const RingBatch<MouseButtonEvent> batch = reader.take();
    ASSERT_EQ(batch.events.size(), 2u);
    EXPECT_TRUE(batch.events[0].down);
    EXPECT_EQ(batch.events[0].x, 100);
    EXPECT_EQ(batch.events[0].at, t + 10ms);
    EXPECT_FALSE(batch.events[1].down);
    EXPECT_EQ(batch.events[1].x, 101);
    EXPECT_EQ(batch.events[1].farthest_squared, 2500u);
    EXPECT_EQ(batch.events[1].at, t + 40ms);
    const std::optional<LastClick> click = load_last_click();
    ASSERT_TRUE(click);
    EXPECT_EQ(click->x, 100);
    EXPECT_EQ(click->y, 100);
}

// A left press after a right press may pick Copy from the context menu the right press opened: the one
// click that can write the clipboard. Plain clicks never pass for the user's own copy.
TEST(InputCounters, OnlyTheFirstLeftPressAfterARightPressIsAMenuClick)
{
    constexpr std::uint32_t left_down = 0x201, left_up = 0x202, right_down = 0x204, right_up = 0x205;
    struct Case {
        const char* name;
        std::vector<std::uint32_t> messages;
        std::uint64_t menu_clicks;
    };
    const Case cases[] = {
        { "a click", { left_down, left_up }, 0 },
        { "a double click", { left_down, left_up, left_down, left_up }, 0 },
        { "a right click alone", { right_down, right_up }, 0 },
        { "a right click, then a click", { right_down, right_up, left_down, left_up }, 1 },
        { "a right click, then a double click", { right_down, right_up, left_down, left_up, left_down, left_up }, 1 },
        { "two right clicks, then a click", { right_down, right_up, right_down, right_up, left_down, left_up }, 1 },
        { "two menus, each picked from", { right_down, right_up, left_down, left_up, right_down, left_down }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MousePressTracker press;
        const GestureInstant t = long_ago();
        const std::uint64_t before = load_menu_click_count();
        for (const std::uint32_t message : c.messages)
            report_mouse_event(press, MouseHookInput { message, 300, 200, t });
        EXPECT_EQ(load_menu_click_count(), before + c.menu_clicks);
    }
}

TEST(InputCounters, ShiftTapsFromTheRingIgnoreInjectedEvents)
{
    const GestureInstant t = long_ago();
    const std::uint64_t taps = load_shift_tap_total();
    KeyModifierTracker modifiers;
    report_key_event(modifiers, KeyHookInput { wm_keydown, vk_left_shift, 0, 0x10, t });
    report_key_event(modifiers, KeyHookInput { wm_keyup, vk_left_shift, 0, 0x10, t + 50ms });
    EXPECT_EQ(load_shift_tap_total(), taps);
}

// The hooks report while a reader holds the gesture's lock: a hook procedure that waited for it would
// hold up every key and click on the desktop.
TEST(InputCounters, ReportingNeverWaitsForTheReadersLock)
{
    const std::unique_lock<std::mutex> held = lock_shift_gesture_readers();
    ASSERT_TRUE(held.owns_lock());
    const std::uint64_t clicks = load_last_click() ? load_last_click()->sequence : 0;
    std::future<void> reported = std::async(std::launch::async, [] {
        KeyModifierTracker modifiers;
        MousePressTracker press;
        const GestureInstant t = long_ago();
        report_key_event(modifiers, KeyHookInput { wm_keydown, vk_left_shift, 0, 0, t });
        report_key_event(modifiers, KeyHookInput { wm_keyup, vk_left_shift, 0, 0, t + 50ms });
        report_mouse_event(press, MouseHookInput { 0x201, 5, 5, t });
        report_mouse_event(press, MouseHookInput { 0x202, 5, 5, t + 50ms });
    });
    EXPECT_EQ(reported.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(load_last_click()->sequence, clicks + 1);
}

} // namespace
} // namespace vexilo
