#include "src/hotkey/input_counters.h"

#include <atomic>
#include <mutex>
#include <system_error>

#include "src/model/screen_point.h"

namespace vexilo {
namespace {

constexpr auto relaxed = std::memory_order_relaxed;

std::atomic<std::uint64_t> CLICK_SEQUENCE { 0 };
std::atomic<std::uint64_t> TYPED_KEY_COUNT { 0 };
std::atomic<std::uint64_t> SHIFT_TAP_TOTAL { 0 };
std::atomic<std::uint64_t> TRIPLE_SHIFT_COUNT { 0 };

struct LastClickPoint {
    std::mutex mutex;
    std::optional<ScreenPoint> point;
};
LastClickPoint LAST_CLICK_POINT;

struct ShiftGesture {
    std::mutex mutex;
    ShiftGestureState state;
};
ShiftGesture SHIFT_GESTURE;

// A lock that cannot be taken counts as broken: the guarded update or read is skipped.
std::unique_lock<std::mutex> try_lock(std::mutex& mutex) noexcept
{
    try {
        return std::unique_lock<std::mutex>(mutex);
    } catch (const std::system_error&) {
        return {};
    }
}

void add_ended_taps(std::uint8_t taps)
{
    if (taps != 0)
        SHIFT_TAP_TOTAL.fetch_add(taps, relaxed);
}

} // namespace

std::optional<LastClick> load_last_click()
{
    const std::uint64_t sequence = CLICK_SEQUENCE.load(relaxed);
    if (sequence == 0)
        return std::nullopt;
    const auto lock = try_lock(LAST_CLICK_POINT.mutex);
    if (!lock.owns_lock() || !LAST_CLICK_POINT.point)
        return std::nullopt;
    return LastClick { sequence, LAST_CLICK_POINT.point->x, LAST_CLICK_POINT.point->y };
}

std::uint64_t load_typed_key_count() { return TYPED_KEY_COUNT.load(relaxed); }

std::uint64_t load_shift_tap_total()
{
    expire_pending_shift_sequence();
    return SHIFT_TAP_TOTAL.load(relaxed);
}

std::uint64_t load_triple_shift_count()
{
    expire_pending_shift_sequence();
    return TRIPLE_SHIFT_COUNT.load(relaxed);
}

void expire_pending_shift_sequence() { expire_pending_shift_sequence(GestureClock::now()); }

void expire_pending_shift_sequence(GestureInstant now)
{
    const auto lock = try_lock(SHIFT_GESTURE.mutex);
    if (!lock.owns_lock())
        return;
    add_ended_taps(expire_shift_sequence(SHIFT_GESTURE.state, now));
}

void handle_key_event(std::uint32_t message, std::uint32_t virtual_key, GestureInstant now) noexcept
{
    const auto transition = classify_key_message(message);
    if (!transition)
        return;
    const auto lock = try_lock(SHIFT_GESTURE.mutex);
    if (!lock.owns_lock())
        return;
    const KeyEventEffect effect = apply_key_event(SHIFT_GESTURE.state, *transition, virtual_key, now);
    if (effect.typed_key)
        TYPED_KEY_COUNT.fetch_add(1, relaxed);
    add_ended_taps(effect.ended_taps);
    if (effect.triple_tap)
        TRIPLE_SHIFT_COUNT.fetch_add(1, relaxed);
}

void record_left_press(std::int32_t x, std::int32_t y) noexcept
{
    const auto lock = try_lock(LAST_CLICK_POINT.mutex);
    if (!lock.owns_lock())
        return;
    LAST_CLICK_POINT.point = ScreenPoint { x, y };
    // Counted under the lock, so a reader that sees the new number finds the new point.
    CLICK_SEQUENCE.fetch_add(1, relaxed);
}

} // namespace vexilo
