#pragma once
// Which keys of the keyboard went down since a mark and have not come up, as the keyboard hook saw them:
// for the copy's last look before its keystroke, which must not meet a key the user is pressing, yet must
// not be held back for good by a key whose release never comes. The system's key state keeps such a key
// down: the Korean Han/Yeong and Hanja keys send a make code and no break, and a key whose release a
// remote-desktop or virtual-machine window swallowed when it lost the focus stays down.
//
// A key counts from its latest down (an auto-repeat is a new down, so a key held since before the mark
// counts once it repeats) until its up. The IME keys (VK 0x15 to 0x1A, VK_PROCESSKEY) and VK_PACKET (a
// character injected without a key of its own) never count: they are no chord with the copy's Ctrl+C.
//
// The hook thread notes the events; any thread reads. Lock-free and allocation-free: a count of downs, and
// per virtual key the number of its latest down while it is down. Portable.

#include <array>
#include <atomic>
#include <cstdint>

namespace vexilo {

// Whether a key's downs are followed at all: every virtual key but the IME keys and VK_PACKET.
bool key_press_can_hold_copy(std::uint32_t virtual_key);

class KeyPressTracker {
public:
    // One key event as the hook reports it; an auto-repeat is another down.
    void note(std::uint32_t virtual_key, bool down) noexcept;
    // Marks the keys down so far: pressed_since() tells of later downs only.
    std::uint64_t mark() const noexcept;
    // A followed key went down after the mark and has not come up since.
    bool pressed_since(std::uint64_t mark) const noexcept;

private:
    std::atomic<std::uint64_t> m_downs { 0 };
    // The number of each key's latest down while it is down; 0 once it is up.
    std::array<std::atomic<std::uint64_t>, 256> m_latest_down {};
};

// The process-wide tracker the keyboard hook feeds (report_key_event: every key event but the program's
// own marked keystroke).
void note_key_transition(std::uint32_t virtual_key, bool down) noexcept;
std::uint64_t load_key_press_mark();
bool key_pressed_since(std::uint64_t mark);

} // namespace vexilo
