#include "src/hotkey/input_counters.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t wm_keydown = 0x100;
constexpr std::uint32_t wm_keyup = 0x101;
constexpr std::uint32_t wm_char = 0x102;

// The cells are process-wide and only grow: every test compares differences. Events are dated an hour
// back, so the loaders' own expiry check (with the real clock) ends any pending sequence at once.
GestureInstant long_ago() { return GestureClock::now() - 1h; }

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

} // namespace
} // namespace vexilo
