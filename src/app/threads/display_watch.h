#pragma once
// The memory of the refresh pulse, shared by its two phases (both on the UI thread, 50 ms apart, every
// 500 ms). Every first phase compares the display configuration around the overlay window with the last
// one seen; a change starts a count of six nudges. While the overlay shows the panel or the dot, a first
// phase fits the window into its work area, or, while nudges remain, fits it and nudges it one pixel
// smaller; the second phase then fits it again, which undoes the nudge and counts it. With the overlay
// hidden the count waits.

#include <cstdint>
#include <optional>

#include "src/model/display_diagnostics.h"

namespace vexilo {

inline constexpr std::uint8_t nudges_after_display_change = 6;

struct DisplayWatchState {
    std::optional<DisplayDiagnostics> last_signature;
    bool nudged = false; // the first phase nudged, the second has not refitted yet
    std::uint8_t remaining_nudges = 0;
};

enum class PulseFirstPhase : std::uint8_t {
    Nothing,
    Fit,
    FitAndNudge,
};

// Records the signature and says what the first phase does to the window.
PulseFirstPhase refresh_first_phase(DisplayWatchState& state, const DisplayDiagnostics& signature,
                                    bool overlay_face_shown);
// True: refit the window (the second phase undoes a nudge).
bool refresh_second_phase(DisplayWatchState& state, bool overlay_face_shown);

} // namespace vexilo
