/*
 * Timers add themselves to the current context's queue on construction and leave it on
 * destruction, so the queue can hold bare pointers. Starting or stopping changes only the timer's
 * own fields; the queue reads them when fire_due collects expired timers and runs their callbacks,
 * and when next_deadline looks for the earliest.
 */
#include "toolkit/core/timer.h"

#include <algorithm>

#include "toolkit/core/context.h"

namespace toolkit {

Timer::Timer() : m_queue(Context::current().timers()) { m_queue.add(this); }

Timer::~Timer() { m_queue.remove(this); }

void Timer::start(TimerMode mode, Milliseconds interval, std::function<void()> callback)
{
    m_mode = mode;
    m_interval = interval < Milliseconds(0) ? Milliseconds(0) : interval;
    // Shared so that fire_due can hold the function while it runs, even if the callback destroys
    // the timer or starts it with another one.
    m_callback = std::make_shared<std::function<void()>>(std::move(callback));
    m_deadline = m_queue.now() + m_interval;
    m_running = true;
    m_started = true;
}

void Timer::stop() { m_running = false; }

void Timer::restart()
{
    if (!m_started)
        return;
    m_deadline = m_queue.now() + m_interval;
    m_running = true;
}

void TimerQueue::remove(Timer* timer)
{
    auto it = std::find(m_timers.begin(), m_timers.end(), timer);
    if (it != m_timers.end())
        m_timers.erase(it);
}

bool TimerQueue::contains(const Timer* timer) const
{
    return std::find(m_timers.begin(), m_timers.end(), timer) != m_timers.end();
}

void TimerQueue::fire_due()
{
    Milliseconds now = m_clock->now();
    std::vector<Timer*> due;
    for (Timer* timer : m_timers)
        if (timer->m_running && timer->m_deadline <= now)
            due.push_back(timer);
    // Stable, so timers with equal deadlines fire in the order they were created.
    std::stable_sort(due.begin(), due.end(), [](Timer* a, Timer* b) { return a->m_deadline < b->m_deadline; });
    for (Timer* timer : due) {
        // An earlier callback may have destroyed, stopped or re-armed this timer.
        if (!contains(timer) || !timer->m_running || timer->m_deadline > now)
            continue;
        // The state changes before the call, so a stop or restart inside the callback has the last
        // word. A repeating timer counts from now: deadline 100, interval 10 and now 135 give 145,
        // and missed expiries are skipped.
        if (timer->m_mode == TimerMode::single_shot)
            timer->m_running = false;
        else
            timer->m_deadline = now + timer->m_interval;
        std::shared_ptr<std::function<void()>> callback = timer->m_callback;
        if (!callback || !*callback)
            continue;
        try {
            (*callback)(); // the timer may be gone now
        } catch (...) {
            // Dropped with this expiry; the timer stays armed as it was.
        }
    }
}

std::optional<Milliseconds> TimerQueue::next_deadline() const
{
    std::optional<Milliseconds> next;
    for (const Timer* timer : m_timers)
        if (timer->m_running && (!next || timer->m_deadline < *next))
            next = timer->m_deadline;
    return next;
}

} // namespace toolkit
