#pragma once
// Whether the overlay shows the dot or the full panel, as chosen by single Shift taps within one typing
// generation. An odd number of new taps since the last look flips the choice; an even number leaves it.
// A new generation drops the choice (the default applies again) but keeps the tap total, so taps made
// before it never count. Worker thread only.

#include <cstdint>
#include <optional>

namespace vexilo {

class DotToggleState {
public:
    DotToggleState() = default;

    // A different generation is stored and the choice dropped.
    void touch(std::uint64_t generation);
    // Takes the tap total without toggling: taps counted on such a cycle are swallowed.
    void absorb_taps(std::uint64_t generation, std::uint64_t tap_total);
    // True: show the dot. Flips the choice (or the default when there is none) on an odd number of new taps.
    bool decide(std::uint64_t generation, bool default_dot, std::uint64_t tap_total);

private:
    std::uint64_t m_generation = 0;
    std::uint64_t m_tap_total = 0;
    std::optional<bool> m_override; // dot (true) or panel (false); none follows the default
};

} // namespace vexilo
