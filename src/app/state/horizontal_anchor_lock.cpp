#include "src/app/state/horizontal_anchor_lock.h"

#include <algorithm>

namespace vexilo {
namespace {

std::int32_t clamp_to_i32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

AnchorSnapshot HorizontalAnchorLock::apply(bool lock_on, std::uint64_t generation, const AnchorSnapshot& anchor)
{
    if (!lock_on) {
        m_locked_left.reset();
        m_generation = generation;
        return anchor;
    }
    if (generation != m_generation) {
        m_generation = generation;
        m_locked_left.reset();
    }
    if (!m_locked_left)
        m_locked_left = anchor.target.left;

    // Widths of rectangles near the coordinate limits do not fit 32 bits; work in 64 and saturate.
    const std::int64_t width =
        std::max<std::int64_t>(std::int64_t { anchor.target.right } - std::int64_t { anchor.target.left }, 1);
    AnchorSnapshot locked = anchor;
    locked.target.left = *m_locked_left;
    locked.target.right = clamp_to_i32(std::int64_t { *m_locked_left } + width);
    return locked;
}

} // namespace vexilo
