#pragma once
// KeyModifierTracker: the modifier keys down and Caps Lock's toggle as the keyboard hook follows them
// from its own event stream. Inside a low-level hook the system's key state does not yet include the
// event at hand, so every event is stamped with the state this tracker keeps instead.
//
// AltGr arrives as a left Ctrl with the scan code 0x21D, which the system makes up, then the right Alt:
// it is stamped as Ctrl and Alt (what the application sees), but held apart from the user's own left
// Ctrl, so that releasing one leaves the other down.
//
// A key-up can go missing (released on the secure desktop after Ctrl+Alt+Del, or while the hook was
// not installed). So a modifier that the tracker has held down for more than a second without any event
// of its own is checked against the physical key state before another key is stamped with it; that
// modifier's own event is long past, so the system state is current for it.
//
// It also tells a key tapped alone: pressed while no modifier was down and released with no other key
// going down or up and no mouse button pressed in between (auto-repeats of its own do not count), as
// Windows requires of the Alt or F10 tap that opens the menu bar. An Alt held through a press is a
// modifier of that press (an Alt-drag's block selection), no tap. The mouse hook runs on a thread of its
// own, so the presses come in as a count that each event is applied with: a key whose count moved
// between its press and its release was not alone.
//
// Belongs to the thread that reports the events (the hook thread); allocation-free and lock-free.
// Portable: the physical key state comes in as a function.

#include <chrono>
#include <cstdint>

#include "src/hotkey/shift_gesture.h"
#include "src/model/engine_clock.h"

namespace vexilo {

inline constexpr auto stale_modifier_age = std::chrono::seconds(1);
// The scan code of the left Ctrl the system sends ahead of AltGr's right Alt.
inline constexpr std::uint32_t altgr_ctrl_scan_code = 0x21D;

class KeyModifierTracker {
public:
    // Whether the key (a virtual-key code) is physically down now; null never checks.
    using PhysicalKeyQuery = bool (*)(std::uint16_t virtual_key);

    explicit KeyModifierTracker(std::uint16_t initial = 0, PhysicalKeyQuery physically_down = nullptr) noexcept;

    // Applies one event and returns the key_modifier bits to stamp it with. mouse_presses is the number of
    // mouse-button presses so far, as the mouse hook counts them (any wrapping count).
    std::uint16_t apply(KeyTransition transition, std::uint32_t virtual_key, EngineInstant at,
                        std::uint32_t scan_code = 0, std::uint64_t mouse_presses = 0) noexcept;

    std::uint16_t modifiers() const;
    // The event last applied was the release of a key tapped alone.
    bool released_alone() const { return m_released_alone; }

private:
    void follow_lone_key(KeyTransition transition, std::uint32_t virtual_key, std::uint64_t mouse_presses) noexcept;
    void forget_stale_modifiers(EngineInstant at) noexcept;

    std::uint16_t m_modifiers; // the user's own keys, and Caps Lock's toggle
    bool m_altgr_ctrl = false; // the left Ctrl that AltGr brings
    PhysicalKeyQuery m_physically_down;
    bool m_caps_held = false;
    EngineInstant m_last_event[8] {};     // per modifier bit: its latest down or repeat
    std::uint32_t m_lone_key = 0;         // the key down alone so far; 0 for none
    std::uint64_t m_lone_key_presses = 0; // the mouse presses counted at its press
    bool m_released_alone = false;
};

// The key_modifier bit of a modifier key, 0 for any other key. The generic Shift, Ctrl and Alt codes
// (which SendInput may carry) count as the left keys.
std::uint16_t modifier_bit_of(std::uint32_t virtual_key);

} // namespace vexilo
