/*
 * Binds the step to the Win32 seams, the tap counter and EngineClock; the lambdas read a fresh
 * value on each call.
 */
#include "src/app/worker/worker_step.h"

#include "src/hotkey/input_counters.h"

namespace vexilo {

WorkerStepSystem win32_worker_step_system()
{
    WorkerStepSystem system;
    system.shift_tap_total = [] { return load_shift_tap_total(); };
    system.pointer = win32_pointer_anchor_system();
    system.placement = win32_placement_seams();
    system.now = [] { return EngineClock::now(); };
    return system;
}

} // namespace vexilo
