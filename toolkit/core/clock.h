#pragma once
// Time sources for timers and animations. Everything time-driven in the toolkit asks a Clock, so tests
// inject a ManualClock and never depend on wall-clock timing. A clock is used on the UI thread only.

#include <chrono>

namespace toolkit {

using Milliseconds = std::chrono::milliseconds;

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in milliseconds from an arbitrary origin.
    virtual Milliseconds now() const = 0;
};

class SteadyClock final : public Clock {
public:
    Milliseconds now() const override
    {
        return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    }
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Milliseconds start = Milliseconds(0)) : m_now(start) {}
    Milliseconds now() const override { return m_now; }
    void set(Milliseconds now) { m_now = now; }
    void advance(Milliseconds by) { m_now += by; }

private:
    Milliseconds m_now;
};

} // namespace toolkit
