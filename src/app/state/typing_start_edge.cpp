#include "src/app/state/typing_start_edge.h"

namespace vexilo {

bool TypingStartEdge::observe(std::uint64_t generation, bool keyboard_active)
{
    if (generation != m_generation) {
        m_generation = generation;
        m_active = false;
        m_edge = false;
    }
    const bool answer = m_edge;
    m_edge = keyboard_active && !m_active;
    m_active = keyboard_active;
    return answer;
}

} // namespace vexilo
