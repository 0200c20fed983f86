#include "src/hotkey/input_counters.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>

#include "src/clipboard/synthetic_input_mark.h"
#include "src/hotkey/input_listener.h"
#include "src/hotkey/input_rings.h"
#include "src/hotkey/keys_down.h"
#include "src/model/input_events.h"

namespace vexilo {
namespace {

constexpr auto relaxed = std::memory_order_relaxed;

std::atomic<std::uint64_t> CLICK_SEQUENCE { 0 };
// The latest press point, x in the high half and y in the low half; written before the sequence grows.
std::atomic<std::uint64_t> LAST_CLICK_POINT { 0 };
std::atomic<std::uint64_t> MENU_PICK_COUNT { 0 };
std::atomic<std::uint64_t> TYPED_KEY_COUNT { 0 };
std::atomic<std::uint64_t> COPY_KEY_COUNT { 0 };
std::atomic<std::uint64_t> USER_ACTION_COUNT { 0 };
// A menu is open, as far as the user's keys and clicks tell; written by both hook threads.
std::atomic<bool> MENU_OPEN { false };
// Presses of any mouse button, written by the mouse hook and read by the keyboard hook, which keeps a key
// held through one from being a key tapped alone. The system hands each input to the hooks in turn, so a
// press before a key's release is counted before the keyboard hook sees that release.
std::atomic<std::uint64_t> MOUSE_PRESS_COUNT { 0 };
// The program's own keystroke is out and its answer awaited, and whether a real key press or a mouse press
// of the user's came since it went out. One cell: the keyboard hook never sees a span open together with
// the real input of an earlier one.
enum class OwnKeystrokeSpan : std::uint8_t { closed, quiet, real_input_since };
std::atomic<OwnKeystrokeSpan> OWN_KEYSTROKE_SPAN { OwnKeystrokeSpan::closed };
static_assert(std::atomic<OwnKeystrokeSpan>::is_always_lock_free);
std::atomic<std::uint64_t> SHIFT_TAP_TOTAL { 0 };
std::atomic<std::uint64_t> TRIPLE_SHIFT_COUNT { 0 };
std::atomic<InputEventListener> INPUT_EVENT_LISTENER { nullptr };

constexpr std::uint32_t wm_mousemove = 0x200;
constexpr std::uint32_t wm_lbuttondown = 0x201;
constexpr std::uint32_t wm_lbuttonup = 0x202;
constexpr std::uint32_t wm_rbuttondown = 0x204;
constexpr std::uint32_t wm_mbuttondown = 0x207;
constexpr std::uint32_t wm_xbuttondown = 0x20B;

constexpr std::uint32_t vk_return = 0x0D, vk_escape = 0x1B, vk_capital = 0x14, vk_snapshot = 0x2C, vk_insert = 0x2D,
                        vk_delete = 0x2E, vk_apps = 0x5D, vk_f10 = 0x79, vk_numlock = 0x90, vk_scroll = 0x91;

bool is_alt_key(std::uint32_t virtual_key) { return (modifier_bit_of(virtual_key) & key_modifier::alt) != 0; }

// A key that can be a menu item's access key: a letter, a digit (of the numeric keypad too) or a
// punctuation key.
bool is_access_key(std::uint32_t virtual_key)
{
    return (virtual_key >= '0' && virtual_key <= '9') || (virtual_key >= 'A' && virtual_key <= 'Z') ||
        (virtual_key >= 0x60 && virtual_key <= 0x69) || (virtual_key >= 0xBA && virtual_key <= 0xC0) ||
        (virtual_key >= 0xDB && virtual_key <= 0xDF) || virtual_key == 0xE2;
}

// A key press that is the user doing something: not a modifier, not a lock key.
bool is_action_key(std::uint32_t virtual_key)
{
    return modifier_bit_of(virtual_key) == 0 && virtual_key != vk_capital && virtual_key != vk_numlock &&
        virtual_key != vk_scroll;
}

// A key the user pressed on a keyboard, or a press of a mouse button: a copy key injected after it may be
// one the user asked for (a side button's Copy, the on-screen keyboard's), not our keystroke forwarded.
void note_real_input() noexcept
{
    OwnKeystrokeSpan quiet = OwnKeystrokeSpan::quiet;
    OWN_KEYSTROKE_SPAN.compare_exchange_strong(quiet, OwnKeystrokeSpan::real_input_since, relaxed);
}

// A key that copies, injected without our mark while our own keystroke awaits its answer and nothing real
// of the user's came since: a key remapper or hotkey script took our marked keys and sent its own.
bool forwards_own_keystroke(const KeyEvent& event, std::uint32_t virtual_key) noexcept
{
    return event.injected() && event.down && key_copies(virtual_key, event.modifiers) &&
        OWN_KEYSTROKE_SPAN.load(relaxed) == OwnKeystrokeSpan::quiet;
}

void count_menu_pick()
{
    if (MENU_OPEN.exchange(false, relaxed))
        MENU_PICK_COUNT.fetch_add(1, relaxed);
}

// How the user's key opens, picks from or closes a menu.
void follow_menu_keys(const KeyEvent& event, bool released_alone) noexcept
{
    const std::uint16_t key = event.virtual_key;
    if (!event.down) {
        // Windows opens the menu bar at the release of Alt or F10 tapped alone, and closes an open menu.
        if (released_alone && (is_alt_key(key) || key == vk_f10))
            MENU_OPEN.store(!MENU_OPEN.load(relaxed), relaxed);
        return;
    }
    const std::uint16_t held =
        event.modifiers & (key_modifier::shift | key_modifier::ctrl | key_modifier::alt | key_modifier::win);
    if (key == vk_apps || (key == vk_f10 && held != 0 && (held & ~key_modifier::shift) == 0)) {
        MENU_OPEN.store(true, relaxed);
        return;
    }
    if (key == vk_escape) {
        MENU_OPEN.store(false, relaxed);
        return;
    }
    if ((held & (key_modifier::ctrl | key_modifier::win)) != 0 || (key != vk_return && !is_access_key(key)))
        return;
    if (MENU_OPEN.load(relaxed))
        count_menu_pick();
    else if ((held & key_modifier::alt) != 0 && key != vk_return)
        MENU_OPEN.store(true, relaxed); // Alt with an access key opens that menu of the menu bar
}

std::uint64_t pack_point(std::int32_t x, std::int32_t y)
{
    return (std::uint64_t { static_cast<std::uint32_t>(x) } << 32) | static_cast<std::uint32_t>(y);
}

void tell_listener(InputEventKind kind) noexcept
{
    if (const InputEventListener listener = INPUT_EVENT_LISTENER.load(std::memory_order_acquire))
        listener(kind);
}

std::uint64_t squared_distance(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    const std::int64_t dx = std::int64_t { x1 } - x0;
    const std::int64_t dy = std::int64_t { y1 } - y0;
    // Each square is below 2^64; their sum saturates.
    const auto sx = static_cast<std::uint64_t>(dx * dx);
    const auto sy = static_cast<std::uint64_t>(dy * dy);
    return sx > UINT64_MAX - sy ? UINT64_MAX : sx + sy;
}

// The Shift gesture, worked out by whichever reader looks first from the key events since the last look.
struct ShiftGestureReaders {
    std::mutex mutex;
    ShiftGestureState state; // on the inputs' own times
    // How late the hook saw the latest key event taken; a look between events is that far behind too.
    std::chrono::milliseconds lag { 0 };
    // From the first event ever: the first look may come after the first taps.
    RingReader<KeyEvent, key_ring_capacity> events { key_event_ring(), 0 };
};

ShiftGestureReaders& shift_gesture_readers()
{
    static ShiftGestureReaders readers;
    return readers;
}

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

// Under the readers' lock: the key events since the last look, through the gesture, then its expiry.
void catch_up_shift_gesture(ShiftGestureReaders& readers, GestureInstant now)
{
    RingBatch<KeyEvent> batch = readers.events.take();
    if (batch.overflowed)
        readers.state = ShiftGestureState {}; // events were lost: no press or sequence can be trusted
    for (const KeyEvent& event : batch.events) {
        if (event.injected())
            continue;
        readers.lag = std::chrono::milliseconds(event.lag_ms);
        const KeyEventEffect effect = apply_key_event(
            readers.state, event.down ? KeyTransition::down : KeyTransition::up, event.virtual_key, event.input_at());
        add_ended_taps(effect.ended_taps);
        if (effect.triple_tap)
            TRIPLE_SHIFT_COUNT.fetch_add(1, relaxed);
    }
    add_ended_taps(expire_shift_sequence(readers.state, now - readers.lag));
}

} // namespace

std::optional<LastClick> load_last_click()
{
    const std::uint64_t sequence = CLICK_SEQUENCE.load(std::memory_order_acquire);
    if (sequence == 0)
        return std::nullopt;
    const std::uint64_t point = LAST_CLICK_POINT.load(relaxed);
    return LastClick { sequence, static_cast<std::int32_t>(static_cast<std::uint32_t>(point >> 32)),
                       static_cast<std::int32_t>(static_cast<std::uint32_t>(point)) };
}

std::uint64_t load_menu_pick_count() { return MENU_PICK_COUNT.load(relaxed); }
std::uint64_t load_typed_key_count() { return TYPED_KEY_COUNT.load(relaxed); }
std::uint64_t load_copy_key_count() { return COPY_KEY_COUNT.load(relaxed); }
std::uint64_t load_user_action_count() { return USER_ACTION_COUNT.load(relaxed); }
std::uint64_t load_mouse_press_count() { return MOUSE_PRESS_COUNT.load(relaxed); }

bool key_copies(std::uint32_t virtual_key, std::uint16_t modifiers)
{
    if (virtual_key == vk_snapshot)
        return true;
    if (modifiers & (key_modifier::alt | key_modifier::win))
        return false;
    if (modifiers & key_modifier::ctrl)
        return virtual_key == 'C' || virtual_key == 'X' || virtual_key == vk_insert;
    return virtual_key == vk_delete && (modifiers & key_modifier::shift) != 0;
}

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
    ShiftGestureReaders& readers = shift_gesture_readers();
    const auto lock = try_lock(readers.mutex);
    if (!lock.owns_lock())
        return;
    catch_up_shift_gesture(readers, now);
}

std::optional<GestureInstant> pending_shift_sequence_end()
{
    ShiftGestureReaders& readers = shift_gesture_readers();
    const auto lock = try_lock(readers.mutex);
    if (!lock.owns_lock() || !readers.state.first_tap)
        return std::nullopt;
    return *readers.state.first_tap + shift_sequence_window + readers.lag;
}

void set_input_event_listener(InputEventListener listener) noexcept
{
    INPUT_EVENT_LISTENER.store(listener, std::memory_order_release);
}

void report_outside_change() noexcept { tell_listener(InputEventKind::change); }

std::unique_lock<std::mutex> lock_shift_gesture_readers() { return try_lock(shift_gesture_readers().mutex); }

void begin_own_keystroke_span() noexcept { OWN_KEYSTROKE_SPAN.store(OwnKeystrokeSpan::quiet, relaxed); }

void end_own_keystroke_span() noexcept { OWN_KEYSTROKE_SPAN.store(OwnKeystrokeSpan::closed, relaxed); }

void report_key_event(KeyModifierTracker& modifiers, const KeyHookInput& input) noexcept
{
    const auto transition = classify_key_message(input.message);
    if (!transition)
        return;
    KeyEvent event;
    event.at = input.at;
    // A stamp ahead of the hook's clock (a wrapped difference) is no lag.
    event.lag_ms = static_cast<std::int32_t>(input.lag_ms) < 0 ? 0 : input.lag_ms;
    event.virtual_key = static_cast<std::uint16_t>(input.virtual_key);
    event.scan_code = static_cast<std::uint16_t>(input.scan_code);
    event.flags = static_cast<std::uint16_t>(input.flags & (key_event_flag::extended | key_event_flag::injected));
    event.down = *transition == KeyTransition::down;
    // Injected modifiers count too: the application in front sees them like the user's.
    event.modifiers =
        modifiers.apply(*transition, input.virtual_key, input.at, input.scan_code, MOUSE_PRESS_COUNT.load(relaxed));
    key_event_ring().push(event);
    // Typed keys are the keyboard's alone, as in the keyboard buffer they go with.
    if (event.down && !event.injected() && !is_shift_key(input.virtual_key))
        TYPED_KEY_COUNT.fetch_add(1, relaxed);
    if (event.down && !event.injected())
        note_real_input();
    // A key injected by another program (a mouse's Copy button, the on-screen keyboard, voice control) is
    // one the user asked for: the application answers it like their own, so it copies, opens and picks
    // from menus and acts as theirs. Only the program's own marked keystroke is nobody's, and so is a copy
    // key that forwards it.
    const bool own = (event.injected() && input.extra_info == synthetic_input_mark) ||
        forwards_own_keystroke(event, input.virtual_key);
    if (!own) {
        note_key_transition(input.virtual_key, event.down);
        follow_menu_keys(event, modifiers.released_alone());
        if (event.down && key_copies(input.virtual_key, event.modifiers))
            COPY_KEY_COUNT.fetch_add(1, relaxed);
        if (event.down && is_action_key(input.virtual_key))
            USER_ACTION_COUNT.fetch_add(1, relaxed);
    }
    tell_listener(InputEventKind::key);
}

void report_mouse_event(MousePressTracker& press, const MouseHookInput& input) noexcept
{
    if (input.message == wm_lbuttondown || input.message == wm_rbuttondown || input.message == wm_mbuttondown ||
        input.message == wm_xbuttondown)
        note_real_input();
    switch (input.message) {
    case wm_lbuttondown: {
        MOUSE_PRESS_COUNT.fetch_add(1, relaxed);
        count_menu_pick();
        USER_ACTION_COUNT.fetch_add(1, relaxed);
        record_left_press(input.x, input.y);
        press = MousePressTracker { true, input.x, input.y, 0 };
        MouseButtonEvent event;
        event.at = input.at;
        event.x = input.x;
        event.y = input.y;
        event.down = true;
        mouse_event_ring().push(event);
        tell_listener(InputEventKind::click);
        return;
    }
    case wm_rbuttondown:
        MOUSE_PRESS_COUNT.fetch_add(1, relaxed);
        MENU_OPEN.store(true, relaxed);
        USER_ACTION_COUNT.fetch_add(1, relaxed);
        return;
    case wm_xbuttondown:
        // A side button: Back or Forward, or what the mouse's software maps it to (Copy among them).
        MOUSE_PRESS_COUNT.fetch_add(1, relaxed);
        USER_ACTION_COUNT.fetch_add(1, relaxed);
        return;
    case wm_mbuttondown:
        MOUSE_PRESS_COUNT.fetch_add(1, relaxed);
        return;
    case wm_mousemove:
        if (press.pressed)
            press.farthest_squared =
                std::max(press.farthest_squared, squared_distance(press.x, press.y, input.x, input.y));
        return;
    case wm_lbuttonup: {
        MouseButtonEvent event;
        event.at = input.at;
        event.x = input.x;
        event.y = input.y;
        if (press.pressed)
            event.farthest_squared =
                std::max(press.farthest_squared, squared_distance(press.x, press.y, input.x, input.y));
        press.pressed = false;
        mouse_event_ring().push(event);
        tell_listener(InputEventKind::click);
        return;
    }
    default:
        return;
    }
}

void record_left_press(std::int32_t x, std::int32_t y) noexcept
{
    LAST_CLICK_POINT.store(pack_point(x, y), relaxed);
    // Released after the point, so a reader that sees the new number finds that point or a newer one.
    CLICK_SEQUENCE.fetch_add(1, std::memory_order_release);
}

} // namespace vexilo
