#include "src/app/threads/worker_stop.h"

#include <utility>

namespace vexilo {

// The wake-up runs under the lock, so the worker never removes it while it runs.
void WorkerStop::request_locked()
{
    m_requested = true;
    if (m_wake)
        m_wake();
}

void WorkerStop::request()
{
    {
        const std::lock_guard lock(m_mutex);
        request_locked();
    }
    m_changed.notify_all();
}

bool WorkerStop::requested() const
{
    const std::lock_guard lock(m_mutex);
    return m_requested;
}

bool WorkerStop::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(lock, duration, [this] { return m_requested; });
}

void WorkerStop::set_wake(std::function<void()> wake)
{
    const std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
    if (m_requested && m_wake)
        m_wake();
}

void WorkerStop::mark_ended()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

bool WorkerStop::ended() const
{
    const std::lock_guard lock(m_mutex);
    return m_ended;
}

bool WorkerStop::stop_and_wait(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    request_locked();
    m_changed.notify_all();
    return m_changed.wait_for(lock, limit, [this] { return m_ended; });
}

} // namespace vexilo
