#include "toolkit/core/event_loop.h"

namespace toolkit {

PlatformStatus PostQueue::post(std::function<void()> closure)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return platform_error("the event loop has ended");
        m_closures.push_back(std::move(closure));
    }
    m_posted.notify_one();
    if (m_wake)
        m_wake();
    return {};
}

void PostQueue::run_pending()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_closures);
    }
    for (auto& closure : batch)
        if (closure)
            closure();
}

void PostQueue::close()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        dropped.swap(m_closures);
    }
    // The closures are destroyed here, outside the lock: their captures may post again.
}

bool PostQueue::closed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

bool PostQueue::empty() const
{
    std::lock_guard lock(m_mutex);
    return m_closures.empty();
}

void PostQueue::wait(std::optional<Milliseconds> timeout)
{
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return !m_closures.empty() || m_closed; };
    if (timeout)
        m_posted.wait_for(lock, *timeout, ready);
    else
        m_posted.wait(lock, ready);
}

} // namespace toolkit
