#include "src/hotkey/keys_down.h"

#include <algorithm>

namespace vexilo {
namespace {

constexpr auto relaxed = std::memory_order_relaxed;

constexpr std::uint32_t vk_ime_first = 0x15; // VK_KANA, VK_HANGUL
constexpr std::uint32_t vk_ime_last = 0x1A;  // VK_IME_OFF
constexpr std::uint32_t vk_processkey = 0xE5;
constexpr std::uint32_t vk_packet = 0xE7;

KeyPressTracker& process_tracker()
{
    static KeyPressTracker tracker;
    return tracker;
}

} // namespace

bool key_press_can_hold_copy(std::uint32_t virtual_key)
{
    const bool ime_key = (virtual_key >= vk_ime_first && virtual_key <= vk_ime_last) || virtual_key == vk_processkey;
    return virtual_key != 0 && virtual_key < 256 && !ime_key && virtual_key != vk_packet;
}

void KeyPressTracker::note(std::uint32_t virtual_key, bool down) noexcept
{
    if (!key_press_can_hold_copy(virtual_key))
        return;
    // Only the hook thread writes: the count and the cells need no more than their own atomicity.
    m_latest_down[virtual_key].store(down ? m_downs.fetch_add(1, relaxed) + 1 : 0, relaxed);
}

std::uint64_t KeyPressTracker::mark() const noexcept { return m_downs.load(relaxed); }

bool KeyPressTracker::pressed_since(std::uint64_t mark) const noexcept
{
    return std::any_of(m_latest_down.begin(), m_latest_down.end(),
                       [mark](const std::atomic<std::uint64_t>& latest) { return latest.load(relaxed) > mark; });
}

void note_key_transition(std::uint32_t virtual_key, bool down) noexcept { process_tracker().note(virtual_key, down); }

std::uint64_t load_key_press_mark() { return process_tracker().mark(); }

bool key_pressed_since(std::uint64_t mark) { return process_tracker().pressed_since(mark); }

} // namespace vexilo
