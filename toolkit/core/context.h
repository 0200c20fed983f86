#pragma once
// The toolkit's per-thread state: the clock, the timers, the animation clock, the change trackers and the
// windows to redraw. Each thread that uses the toolkit has its own Context, made on first use with the
// steady clock; tests swap the clock with ScopedClock. One event loop turn is run_turn().

#include <vector>

#include "toolkit/core/change_tracker.h"
#include "toolkit/core/clock.h"
#include "toolkit/core/property.h"
#include "toolkit/core/timer.h"

namespace toolkit {

// Something that redraws at the end of a turn when it has become dirty (a window).
class RedrawTarget {
public:
    virtual ~RedrawTarget() = default;
    virtual void redraw_if_needed() = 0;
};

class Context {
public:
    static Context& current();

    Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const Clock& clock() const { return *m_clock; }
    void set_clock(const Clock& clock);

    TimerQueue& timers() { return m_timers; }
    ChangeTrackerQueue& change_trackers() { return m_trackers; }

    // The animation time: advanced once per turn; animated properties read it.
    Milliseconds animation_time() const { return m_animation_time.get(); }
    void advance_animation_time();
    bool has_active_animations() const { return m_animation_time.get_untracked() < m_animations_until; }
    Milliseconds note_animation(Milliseconds length);

    void add_redraw_target(RedrawTarget* target) { m_redraw_targets.push_back(target); }
    void remove_redraw_target(RedrawTarget* target);

    // One turn after the posted closures: due timers, animations, change trackers, then dirty windows.
    // Something a turn runs may run a nested turn (a callback that pumps messages).
    void run_turn();

private:
    SteadyClock m_steady;
    const Clock* m_clock;
    TimerQueue m_timers;
    ChangeTrackerQueue m_trackers;
    Property<Milliseconds> m_animation_time;
    Milliseconds m_animations_until { 0 };
    std::vector<RedrawTarget*> m_redraw_targets;
    int m_turn_depth = 0;
};

// Makes `clock` the current thread's clock for the scope's life.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock);
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
    ~ScopedClock();

private:
    const Clock* m_previous;
};

} // namespace toolkit
