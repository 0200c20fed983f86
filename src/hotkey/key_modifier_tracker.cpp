#include "src/hotkey/key_modifier_tracker.h"

#include <bit>

#include "src/model/input_events.h"

namespace vexilo {
namespace {

constexpr std::uint32_t vk_capital = 0x14;

// The virtual key to ask the physical state of, per modifier bit (bit 0 first).
constexpr std::uint16_t physical_key_of_bit[8] = { 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C };

} // namespace

std::uint16_t modifier_bit_of(std::uint32_t virtual_key)
{
    switch (virtual_key) {
    case 0x10: // VK_SHIFT
    case 0xA0: // VK_LSHIFT
        return key_modifier::left_shift;
    case 0xA1:
        return key_modifier::right_shift;
    case 0x11: // VK_CONTROL
    case 0xA2:
        return key_modifier::left_ctrl;
    case 0xA3:
        return key_modifier::right_ctrl;
    case 0x12: // VK_MENU
    case 0xA4:
        return key_modifier::left_alt;
    case 0xA5:
        return key_modifier::right_alt;
    case 0x5B:
        return key_modifier::left_win;
    case 0x5C:
        return key_modifier::right_win;
    default:
        return 0;
    }
}

KeyModifierTracker::KeyModifierTracker(std::uint16_t initial, PhysicalKeyQuery physically_down) noexcept
    : m_modifiers(initial), m_physically_down(physically_down)
{
}

std::uint16_t KeyModifierTracker::apply(KeyTransition transition, std::uint32_t virtual_key, EngineInstant at) noexcept
{
    const bool down = transition == KeyTransition::down;
    if (const std::uint16_t bit = modifier_bit_of(virtual_key); bit != 0) {
        if (down) {
            m_modifiers |= bit;
            m_last_event[std::countr_zero(bit)] = at;
        } else {
            m_modifiers &= static_cast<std::uint16_t>(~bit);
        }
        return m_modifiers;
    }
    if (virtual_key == vk_capital) {
        // The toggle flips at the press, not at its auto-repeats.
        if (down && !m_caps_held)
            m_modifiers ^= key_modifier::caps_lock_on;
        m_caps_held = down;
        return m_modifiers;
    }
    if (down)
        forget_stale_modifiers(at);
    return m_modifiers;
}

void KeyModifierTracker::forget_stale_modifiers(EngineInstant at) noexcept
{
    if (m_physically_down == nullptr)
        return;
    for (int bit = 0; bit < 8; ++bit) {
        const auto mask = static_cast<std::uint16_t>(1u << bit);
        if ((m_modifiers & mask) == 0 || at - m_last_event[bit] <= stale_modifier_age)
            continue;
        if (m_physically_down(physical_key_of_bit[bit]))
            m_last_event[bit] = at; // still held: no need to ask again for a second
        else
            m_modifiers &= static_cast<std::uint16_t>(~mask);
    }
}

} // namespace vexilo
