#pragma once
// Animation parameters and the per-thread animation clock.
//
// The animation clock is a property holding the loop's animation time; an animated property reads it, so
// whatever shows the property (a binding, a render pass) is re-evaluated each time the clock advances
// while the animation runs. The event loop advances it once per turn from the context's Clock.

#include <chrono>
#include <cstdint>

#include "toolkit/core/clock.h"

namespace toolkit {

enum class Easing { linear };

struct AnimationSpec {
    Milliseconds duration { 0 };
    Milliseconds delay { 0 };
    Easing easing = Easing::linear;
};

inline float interpolate(float from, float to, float t) { return from + (to - from) * t; }
inline double interpolate(double from, double to, float t) { return from + (to - from) * t; }

namespace detail {
// Implemented by the context: the animation time, read as a tracked dependency.
Milliseconds animation_time_tracked();
// Brings the animation time up to the clock and notes that an animation runs until `end`.
Milliseconds animation_started(Milliseconds duration_with_delay);
} // namespace detail

} // namespace toolkit
