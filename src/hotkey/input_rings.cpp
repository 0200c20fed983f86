#include "src/hotkey/input_rings.h"

#include <atomic>

namespace vexilo {
namespace {

KeyEventRing KEY_EVENT_RING;
MouseEventRing MOUSE_EVENT_RING;
FocusEventRing FOCUS_EVENT_RING;

// Per hook: the number of its current installation, 0 while it does not run. Installations are
// numbered across the hooks, so a reader tells a reinstalled hook from the one it knew.
std::atomic<std::uint64_t> INSTALLATION_COUNT { 0 };
std::atomic<std::uint64_t> RUNNING_INSTALLATION[4] = { 0, 0, 0, 0 };

std::atomic<std::uint64_t>& running_installation(InputHook hook)
{
    return RUNNING_INSTALLATION[static_cast<std::size_t>(hook)];
}

template <typename Event, std::size_t Capacity>
const EventRing<Event, Capacity>& ring_of();

template <>
const KeyEventRing& ring_of<KeyEvent, key_ring_capacity>()
{
    return KEY_EVENT_RING;
}

template <>
const MouseEventRing& ring_of<MouseButtonEvent, mouse_ring_capacity>()
{
    return MOUSE_EVENT_RING;
}

template <>
const FocusEventRing& ring_of<FocusEvent, focus_ring_capacity>()
{
    return FOCUS_EVENT_RING;
}

} // namespace

KeyEventRing& key_event_ring() { return KEY_EVENT_RING; }
MouseEventRing& mouse_event_ring() { return MOUSE_EVENT_RING; }
FocusEventRing& focus_event_ring() { return FOCUS_EVENT_RING; }

void note_hook_installed(InputHook hook) noexcept
{
    running_installation(hook).store(INSTALLATION_COUNT.fetch_add(1, std::memory_order_relaxed) + 1,
                                     std::memory_order_release);
}

void note_hook_removed(InputHook hook) noexcept { running_installation(hook).store(0, std::memory_order_release); }

bool input_hook_running(InputHook hook) { return running_installation(hook).load(std::memory_order_acquire) != 0; }

template <typename Event, std::size_t Capacity, InputHook Hook>
HookEventReader<Event, Capacity, Hook>::HookEventReader() : m_reader(ring_of<Event, Capacity>())
{
}

template <typename Event, std::size_t Capacity, InputHook Hook>
std::optional<RingBatch<Event>> HookEventReader<Event, Capacity, Hook>::take()
{
    const std::uint64_t installation = running_installation(Hook).load(std::memory_order_acquire);
    if (installation == 0) {
        m_installation = 0;
        return std::nullopt;
    }
    if (installation != m_installation) {
        // A hook (re)installed since the last take: what the reader knew of the input may be stale.
        m_installation = installation;
        m_reader.skip_to_end();
        RingBatch<Event> fresh;
        fresh.overflowed = true;
        return fresh;
    }
    return m_reader.take();
}

template class HookEventReader<KeyEvent, key_ring_capacity, InputHook::keyboard>;
template class HookEventReader<MouseButtonEvent, mouse_ring_capacity, InputHook::mouse>;
template class HookEventReader<FocusEvent, focus_ring_capacity, InputHook::focus>;

} // namespace vexilo
