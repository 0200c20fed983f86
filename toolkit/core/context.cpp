#include "toolkit/core/context.h"

#include <algorithm>

namespace toolkit {

Context& Context::current()
{
    thread_local Context context;
    return context;
}

Context::Context() : m_clock(&m_steady), m_timers(m_steady), m_animation_time(m_steady.now()) {}

void Context::set_clock(const Clock& clock)
{
    m_clock = &clock;
    m_timers.set_clock(clock);
    m_animation_time.set(clock.now());
    m_animations_until = Milliseconds(0);
}

void Context::advance_animation_time() { m_animation_time.set(m_clock->now()); }

Milliseconds Context::note_animation(Milliseconds length)
{
    advance_animation_time();
    Milliseconds now = m_animation_time.get_untracked();
    m_animations_until = std::max(m_animations_until, now + length);
    return now;
}

void Context::remove_redraw_target(RedrawTarget* target)
{
    auto it = std::find(m_redraw_targets.begin(), m_redraw_targets.end(), target);
    if (it != m_redraw_targets.end())
        *it = nullptr;
}

void Context::run_turn()
{
    ++m_turn_depth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave { m_turn_depth };
    m_timers.fire_due();
    advance_animation_time();
    m_trackers.run();
    // Targets may be added or removed while redrawing; removed ones are nulled, and swept only by the
    // outermost turn, so that no turn's walk over them shifts under it.
    for (std::size_t i = 0; i < m_redraw_targets.size(); ++i)
        if (RedrawTarget* target = m_redraw_targets[i])
            target->redraw_if_needed();
    if (m_turn_depth == 1)
        std::erase(m_redraw_targets, nullptr);
}

ScopedClock::ScopedClock(const Clock& clock) : m_previous(&Context::current().clock())
{
    Context::current().set_clock(clock);
}

ScopedClock::~ScopedClock() { Context::current().set_clock(*m_previous); }

namespace detail {
Milliseconds animation_time_tracked() { return Context::current().animation_time(); }
Milliseconds animation_started(Milliseconds length) { return Context::current().note_animation(length); }
} // namespace detail

} // namespace toolkit
