#pragma once
// The horizontal anchor lock: while it is on, every anchor of a typing generation keeps the left edge of
// the first one seen, so the panel does not wander sideways as the caret moves along a line. The locked
// target keeps its width (at least 1 pixel). Turning the lock off, or a new generation, forgets the edge.
// Worker thread only.

#include <cstdint>
#include <optional>

#include "src/anchor/anchor_snapshot.h"

namespace vexilo {

class HorizontalAnchorLock {
public:
    HorizontalAnchorLock() = default;

    // The anchor to use: unchanged while the lock is off, else moved to the locked left edge.
    AnchorSnapshot apply(bool lock_on, std::uint64_t generation, const AnchorSnapshot& anchor);

private:
    std::optional<std::int32_t> m_locked_left;
    std::uint64_t m_generation = 0;
};

} // namespace vexilo
