#pragma once
// The edge at which typing starts within a typing generation. observe() is called once per worker cycle
// with whether the keyboard buffer is active; it reports a start of typing on the call after the one that
// saw it (one cycle late), and only once. A new generation clears the memory. Worker thread only.

#include <cstdint>

namespace vexilo {

class TypingStartEdge {
public:
    TypingStartEdge() = default;

    // True: typing became active (as seen by the previous call).
    bool observe(std::uint64_t generation, bool keyboard_active);

private:
    std::uint64_t m_generation = 0;
    bool m_active = false; // the keyboard buffer was active at the last call
    bool m_edge = false;   // the last call saw typing become active
};

} // namespace vexilo
