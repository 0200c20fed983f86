/*
 * Keeps one shared counter; reading it orders no other memory.
 */
#include "src/clipboard/synthetic_copy_count.h"

namespace vexilo {

// Constant-initialized, so usable before any dynamic initializer runs.
std::atomic<std::uint64_t> SYNTHETIC_COPY_COUNT { 0 };

std::uint64_t load_synthetic_copy_count() { return SYNTHETIC_COPY_COUNT.load(std::memory_order_relaxed); }

} // namespace vexilo
