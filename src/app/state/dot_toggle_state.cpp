#include "src/app/state/dot_toggle_state.h"

namespace vexilo {

void DotToggleState::touch(std::uint64_t generation)
{
    if (generation == m_generation)
        return;
    m_generation = generation;
    m_override.reset();
}

void DotToggleState::absorb_taps(std::uint64_t generation, std::uint64_t tap_total)
{
    touch(generation);
    m_tap_total = tap_total;
}

bool DotToggleState::decide(std::uint64_t generation, bool default_dot, std::uint64_t tap_total)
{
    touch(generation);
    // Only the parity matters, so a total that wrapped around still toggles correctly.
    if ((tap_total & 1u) != (m_tap_total & 1u))
        m_override = !m_override.value_or(default_dot);
    m_tap_total = tap_total;
    return m_override.value_or(default_dot);
}

} // namespace vexilo
