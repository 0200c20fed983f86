#include "src/app/threads/display_watch.h"

namespace vexilo {

PulseFirstPhase refresh_first_phase(DisplayWatchState& state, const DisplayDiagnostics& signature,
                                    bool overlay_face_shown)
{
    if (state.last_signature && *state.last_signature != signature) {
        state.nudged = false;
        state.remaining_nudges = nudges_after_display_change;
    }
    state.last_signature = signature;

    if (!overlay_face_shown)
        return PulseFirstPhase::Nothing;
    if (state.remaining_nudges == 0)
        return PulseFirstPhase::Fit;
    if (state.nudged)
        return PulseFirstPhase::Nothing;
    state.nudged = true;
    return PulseFirstPhase::FitAndNudge;
}

bool refresh_second_phase(DisplayWatchState& state, bool overlay_face_shown)
{
    if (!overlay_face_shown || !state.nudged)
        return false;
    state.nudged = false;
    if (state.remaining_nudges > 0)
        --state.remaining_nudges;
    return true;
}

} // namespace vexilo
