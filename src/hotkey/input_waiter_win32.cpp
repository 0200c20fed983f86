#include "src/hotkey/input_waiter.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "src/hotkey/input_listener.h"
#include "src/hotkey/input_rings.h"

namespace vexilo {
namespace {

constexpr std::uint8_t wake_on_keys = 1;
constexpr std::uint8_t wake_on_clicks = 2;
constexpr std::uint8_t wake_on_changes = 4;

// One waiter's wake-up. The event is made by the first waiter that takes the slot and kept for the
// process's life, so a hook that read it just before the waiter left never sets a closed handle.
struct WakeSlot {
    std::atomic<bool> taken { false };
    std::atomic<HANDLE> event { nullptr };
    std::atomic<std::uint8_t> kinds { 0 }; // 0 while nobody waits here
};

// The program's threads that sleep until input are few; tests add a few more.
std::array<WakeSlot, 16> WAKE_SLOTS;

// On the hook threads: no lock, no allocation.
void wake_waiters(InputEventKind kind) noexcept
{
    const std::uint8_t bit = kind == InputEventKind::key ? wake_on_keys
        : kind == InputEventKind::click                  ? wake_on_clicks
                                                         : wake_on_changes;
    for (WakeSlot& slot : WAKE_SLOTS) {
        if ((slot.kinds.load(std::memory_order_acquire) & bit) == 0)
            continue;
        if (const HANDLE event = slot.event.load(std::memory_order_relaxed))
            SetEvent(event);
    }
}

std::size_t take_slot(std::uint8_t kinds) noexcept
{
    for (std::size_t index = 0; index < WAKE_SLOTS.size(); ++index) {
        WakeSlot& slot = WAKE_SLOTS[index];
        if (slot.taken.exchange(true, std::memory_order_acq_rel))
            continue;
        HANDLE event = slot.event.load(std::memory_order_relaxed);
        if (event == nullptr) {
            // Auto-reset: each wait consumes the reports before it.
            event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            if (event == nullptr) {
                slot.taken.store(false, std::memory_order_release);
                return static_cast<std::size_t>(-1);
            }
            slot.event.store(event, std::memory_order_relaxed);
        } else {
            ResetEvent(event); // a report meant for the slot's last owner
        }
        slot.kinds.store(kinds, std::memory_order_release);
        return index;
    }
    return static_cast<std::size_t>(-1);
}

DWORD timeout_until(std::optional<EngineInstant> deadline)
{
    if (!deadline)
        return INFINITE;
    const auto left = *deadline - EngineClock::now();
    if (left <= EngineClock::duration::zero())
        return 0;
    // Rounded up, so the wait never ends before the deadline it was given.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<DWORD>(std::min<std::int64_t>(milliseconds, INFINITE - 1));
}

} // namespace

InputWaiter::InputWaiter(InputWakeKinds kinds, std::chrono::milliseconds fallback_period)
    : m_fallback_period(fallback_period)
{
    const std::uint8_t bits = static_cast<std::uint8_t>(
        (kinds.keys ? wake_on_keys : 0) | (kinds.clicks ? wake_on_clicks : 0) | (kinds.changes ? wake_on_changes : 0));
    set_input_event_listener(&wake_waiters);
    m_slot = take_slot(bits);
}

InputWaiter::~InputWaiter()
{
    if (m_slot == no_slot)
        return;
    WakeSlot& slot = WAKE_SLOTS[m_slot];
    slot.kinds.store(0, std::memory_order_release);
    slot.taken.store(false, std::memory_order_release);
}

bool InputWaiter::wakes_on_changes() const { return m_slot != no_slot && input_hook_running(InputHook::window_events); }

void InputWaiter::wake()
{
    if (m_slot != no_slot)
        SetEvent(WAKE_SLOTS[m_slot].event.load(std::memory_order_relaxed));
}

bool InputWaiter::wait_until(std::optional<EngineInstant> deadline)
{
    if (m_slot == no_slot) {
        const EngineInstant fallback = EngineClock::now() + m_fallback_period;
        std::this_thread::sleep_until(deadline ? std::min(*deadline, fallback) : fallback);
        return false;
    }
    const HANDLE event = WAKE_SLOTS[m_slot].event.load(std::memory_order_relaxed);
    return WaitForSingleObject(event, timeout_until(deadline)) == WAIT_OBJECT_0;
}

} // namespace vexilo
