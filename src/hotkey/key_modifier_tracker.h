#pragma once
// KeyModifierTracker: the modifier keys down and Caps Lock's toggle as the keyboard hook follows them
// from its own event stream. Inside a low-level hook the system's key state does not yet include the
// event at hand, so every event is stamped with the state this tracker keeps instead.
//
// A key-up can go missing (released on the secure desktop after Ctrl+Alt+Del, or while the hook was
// not installed). So a modifier that the tracker has held down for more than a second without any event
// of its own is checked against the physical key state before another key is stamped with it; that
// modifier's own event is long past, so the system state is current for it.
//
// Belongs to the thread that reports the events (the hook thread); allocation-free and lock-free.
// Portable: the physical key state comes in as a function.

#include <chrono>
#include <cstdint>

#include "src/hotkey/shift_gesture.h"
#include "src/model/engine_clock.h"

namespace vexilo {

inline constexpr auto stale_modifier_age = std::chrono::seconds(1);

class KeyModifierTracker {
public:
    // Whether the key (a virtual-key code) is physically down now; null never checks.
    using PhysicalKeyQuery = bool (*)(std::uint16_t virtual_key);

    explicit KeyModifierTracker(std::uint16_t initial = 0, PhysicalKeyQuery physically_down = nullptr) noexcept;

    // Applies one event and returns the key_modifier bits to stamp it with.
    std::uint16_t apply(KeyTransition transition, std::uint32_t virtual_key, EngineInstant at) noexcept;

    std::uint16_t modifiers() const { return m_modifiers; }

private:
    void forget_stale_modifiers(EngineInstant at) noexcept;

    std::uint16_t m_modifiers;
    PhysicalKeyQuery m_physically_down;
    bool m_caps_held = false;
    EngineInstant m_last_event[8] {}; // per modifier bit: its latest down or repeat
};

// The key_modifier bit of a modifier key, 0 for any other key. The generic Shift, Ctrl and Alt codes
// (which SendInput may carry) count as the left keys.
std::uint16_t modifier_bit_of(std::uint32_t virtual_key);

} // namespace vexilo
