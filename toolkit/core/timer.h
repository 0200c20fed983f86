#pragma once
// Timers driven by the event loop's turn, on the thread that made them.
//
// start() arms a timer (repeating or single-shot) with an interval and a callback; stop() disarms it;
// restart() re-arms a timer that runs or has run so that it expires one full interval from the call, and
// does nothing to one that was never started. Stopping, restarting or destroying a timer from inside its
// own callback is safe; a callback that throws is dropped with its exception, and the timer keeps its
// state. A timer belongs to the current thread's Context and must not outlive it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/core/clock.h"

namespace toolkit {

class TimerQueue;

enum class TimerMode { repeated, single_shot };

class Timer {
public:
    Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void start(TimerMode mode, Milliseconds interval, std::function<void()> callback);
    void stop();
    void restart();

    bool running() const { return m_running; }
    Milliseconds interval() const { return m_interval; }

private:
    friend class TimerQueue;
    TimerQueue& m_queue;
    TimerMode m_mode = TimerMode::repeated;
    Milliseconds m_interval { 0 };
    Milliseconds m_deadline { 0 };
    std::shared_ptr<std::function<void()>> m_callback;
    bool m_running = false;
    bool m_started = false;
};

class TimerQueue {
public:
    explicit TimerQueue(const Clock& clock) : m_clock(&clock) {}
    void set_clock(const Clock& clock) { m_clock = &clock; }

    // Runs the callback of every running timer whose deadline has passed, earliest first, once each.
    void fire_due();
    // The earliest deadline of a running timer.
    std::optional<Milliseconds> next_deadline() const;
    Milliseconds now() const { return m_clock->now(); }

private:
    friend class Timer;
    void add(Timer* timer) { m_timers.push_back(timer); }
    void remove(Timer* timer);
    bool contains(const Timer* timer) const;

    const Clock* m_clock;
    std::vector<Timer*> m_timers;
};

} // namespace toolkit
