#include "src/hotkey/key_modifier_tracker.h"

#include <bit>

#include "src/model/input_events.h"

namespace vexilo {
namespace {

constexpr std::uint32_t vk_capital = 0x14;
constexpr std::uint16_t held_modifiers =
    key_modifier::shift | key_modifier::ctrl | key_modifier::alt | key_modifier::win;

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

std::uint16_t KeyModifierTracker::modifiers() const
{
    return m_altgr_ctrl ? static_cast<std::uint16_t>(m_modifiers | key_modifier::left_ctrl) : m_modifiers;
}

std::uint16_t KeyModifierTracker::apply(KeyTransition transition, std::uint32_t virtual_key, EngineInstant at,
                                        std::uint32_t scan_code, std::uint64_t mouse_presses) noexcept
{
    const bool down = transition == KeyTransition::down;
    follow_lone_key(transition, virtual_key, mouse_presses);
    if (const std::uint16_t bit = modifier_bit_of(virtual_key); bit != 0) {
        if (down)
            m_last_event[std::countr_zero(bit)] = at;
        if (bit == key_modifier::left_ctrl && scan_code == altgr_ctrl_scan_code)
            m_altgr_ctrl = down;
        else if (down)
            m_modifiers |= bit;
        else
            m_modifiers &= static_cast<std::uint16_t>(~bit);
        return modifiers();
    }
    if (virtual_key == vk_capital) {
        // The toggle flips at the press, not at its auto-repeats.
        if (down && !m_caps_held)
            m_modifiers ^= key_modifier::caps_lock_on;
        m_caps_held = down;
        return modifiers();
    }
    if (down)
        forget_stale_modifiers(at);
    return modifiers();
}

void KeyModifierTracker::follow_lone_key(KeyTransition transition, std::uint32_t virtual_key,
                                         std::uint64_t mouse_presses) noexcept
{
    m_released_alone = false;
    if (transition == KeyTransition::up) {
        m_released_alone = virtual_key != 0 && virtual_key == m_lone_key && mouse_presses == m_lone_key_presses;
        m_lone_key = 0;
        return;
    }
    // Its own auto-repeats keep a lone key alone.
    if (virtual_key == m_lone_key)
        return;
    m_lone_key = (modifiers() & held_modifiers) == 0 ? virtual_key : 0;
    m_lone_key_presses = mouse_presses;
}

void KeyModifierTracker::forget_stale_modifiers(EngineInstant at) noexcept
{
    if (m_physically_down == nullptr)
        return;
    for (int bit = 0; bit < 8; ++bit) {
        const auto mask = static_cast<std::uint16_t>(1u << bit);
        if ((modifiers() & mask) == 0 || at - m_last_event[bit] <= stale_modifier_age)
            continue;
        if (m_physically_down(physical_key_of_bit[bit])) {
            m_last_event[bit] = at; // still held: no need to ask again for a second
        } else {
            m_modifiers &= static_cast<std::uint16_t>(~mask);
            if (mask == key_modifier::left_ctrl)
                m_altgr_ctrl = false;
        }
    }
}

} // namespace vexilo
