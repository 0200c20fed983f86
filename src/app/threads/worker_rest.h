#pragma once
// When the resting worker's sleep ends without a wake, from its parts: the nearest deadline to come of
// the clipboard engine's scheduled read, the auto-hide, the coordinator's debounce and back-offs, the UI
// Automation click point's lifetime and the last-click anchor's age limit, or the heartbeat
// (worker_rest_until). Each is an instant at which the part's answer changes without any input, so the
// worker must look then, not at its next heartbeat. Portable; worker thread only.

#include "src/app/worker/worker_step.h"
#include "src/model/engine_clock.h"

namespace vexilo {

EngineInstant worker_parts_rest_until(const WorkerParts& parts, EngineInstant now);

} // namespace vexilo
