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
constexpr std::uint8_t wake_on_windows = 8;
// wake(): no kind to listen for, always taken.
constexpr std::uint8_t woken = 16;

// One waiter's wake-up. The event is made by the first waiter that takes the slot and kept for the
// process's life, so a hook that read it just before the waiter left never sets a closed handle.
struct WakeSlot {
    std::atomic<bool> taken { false };
    std::atomic<HANDLE> event { nullptr };
    std::atomic<std::uint8_t> kinds { 0 }; // what its waiter listens for now; 0 while nobody waits here
    // The kinds reported since the waiter last took them. Only the report that adds a kind sets the
    // event: a stream of reports costs one wake-up, not one system call each.
    std::atomic<std::uint8_t> reported { 0 };
};

// The program's threads that sleep until input are few; tests add a few more.
std::array<WakeSlot, 16> WAKE_SLOTS;

void tell_slot(WakeSlot& slot, std::uint8_t bit) noexcept
{
    if ((slot.reported.fetch_or(bit, std::memory_order_acq_rel) & bit) != 0)
        return; // told already: the event is set, or is about to be by whoever added the kind
    if (const HANDLE event = slot.event.load(std::memory_order_relaxed))
        SetEvent(event);
}

// On the hook threads: no lock, no allocation.
void wake_waiters(std::uint8_t bit) noexcept
{
    for (WakeSlot& slot : WAKE_SLOTS) {
        if ((slot.kinds.load(std::memory_order_acquire) & bit) != 0)
            tell_slot(slot, bit);
    }
}

void wake_waiters_for(InputEventKind kind) noexcept
{
    wake_waiters(kind == InputEventKind::key         ? wake_on_keys
                     : kind == InputEventKind::click ? wake_on_clicks
                                                     : wake_on_changes);
}

std::uint8_t kind_bits(InputWakeKinds kinds)
{
    return static_cast<std::uint8_t>((kinds.keys ? wake_on_keys : 0) | (kinds.clicks ? wake_on_clicks : 0) |
                                     (kinds.changes ? wake_on_changes : 0) | (kinds.windows ? wake_on_windows : 0));
}

InputWake wake_of(std::uint8_t bits)
{
    InputWake wake;
    wake.input = (bits & (wake_on_keys | wake_on_clicks)) != 0;
    wake.change = (bits & (wake_on_changes | woken)) != 0;
    wake.window = (bits & wake_on_windows) != 0;
    return wake;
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
        slot.reported.store(0, std::memory_order_relaxed);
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
    : m_kinds(kind_bits(kinds)), m_fallback_period(fallback_period)
{
    set_input_event_listener(&wake_waiters_for);
    m_slot = take_slot(m_kinds);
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
    if (m_slot == no_slot)
        return;
    WakeSlot& slot = WAKE_SLOTS[m_slot];
    slot.reported.fetch_or(woken, std::memory_order_acq_rel);
    SetEvent(slot.event.load(std::memory_order_relaxed));
}

InputWake InputWaiter::wait_until(std::optional<EngineInstant> deadline) { return wait_for_kinds(deadline, m_kinds); }

InputWake InputWaiter::wait_until(std::optional<EngineInstant> deadline, InputWakeKinds only)
{
    return wait_for_kinds(deadline, m_kinds & kind_bits(only));
}

InputWake InputWaiter::wait_for_kinds(std::optional<EngineInstant> deadline, std::uint8_t kinds)
{
    const EngineInstant fallback = EngineClock::now() + m_fallback_period;
    if (m_slot == no_slot) {
        std::this_thread::sleep_until(deadline ? std::min(*deadline, fallback) : fallback);
        return {};
    }
    WakeSlot& slot = WAKE_SLOTS[m_slot];
    // The hooks leave the slot alone for the kinds this wait does not take.
    if (kinds != m_kinds)
        slot.kinds.store(kinds, std::memory_order_release);
    const HANDLE event = slot.event.load(std::memory_order_relaxed);
    InputWake wake;
    for (;;) {
        const DWORD waited = WaitForSingleObject(event, timeout_until(deadline));
        // Whatever this wait does not take is dropped with what it takes.
        if (const std::uint8_t bits = slot.reported.exchange(0, std::memory_order_acq_rel) & (kinds | woken)) {
            wake = wake_of(bits);
            break;
        }
        if (waited == WAIT_TIMEOUT)
            break;
        if (waited != WAIT_OBJECT_0) {
            // A wait that cannot be made sleeps as the fallback does, so its caller never spins.
            std::this_thread::sleep_until(deadline ? std::min(*deadline, fallback) : fallback);
            break;
        }
        // Set by a report whose kind an earlier wait took already, or one of a kind this wait leaves out.
    }
    if (kinds != m_kinds)
        slot.kinds.store(m_kinds, std::memory_order_release);
    return wake;
}

void report_window_change() noexcept { wake_waiters(wake_on_windows); }

} // namespace vexilo
