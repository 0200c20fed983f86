#pragma once
// The worker's per-cycle settings that the worker tests and benchmarks start from: what the cells hold
// for the default settings, but without the dot until typing and the horizontal anchor lock, and with the
// first target language (English), so that each test turns on only what it checks.

#include "src/app/worker/worker_step.h"

namespace vexilo::testing {

inline WorkerCycleSettings plain_cycle_settings()
{
    WorkerCycleSettings settings;
    settings.compact_until_typing_enabled = false;
    settings.lock_horizontal_anchor_enabled = false;
    settings.target_language_index = 0;
    return settings;
}

} // namespace vexilo::testing
