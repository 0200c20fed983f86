#include "toolkit/core/event_loop.h"

#include <new>

namespace toolkit {

namespace detail {

// Shared by the queue and every poster: whichever goes last frees it.
struct PostState {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> closures;
    std::function<void()> wake;
    bool closed = false;
};

} // namespace detail

PlatformStatus LoopPoster::post(std::function<void()> closure) const
{
    if (!m_state)
        return platform_error("the event loop has ended");
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->closed)
            return platform_error("the event loop has ended");
        try {
            m_state->closures.push_back(std::move(closure));
        } catch (const std::bad_alloc&) {
            return platform_error("failed to post to the event loop: out of memory");
        }
        // Under the lock: close() cannot finish while a wake-up is on its way to the loop.
        if (m_state->wake)
            m_state->wake();
    }
    m_state->posted.notify_one();
    return {};
}

PostQueue::PostQueue(std::function<void()> wake) : m_state(std::make_shared<detail::PostState>())
{
    m_state->wake = std::move(wake);
}

PostQueue::~PostQueue() { close(); }

void PostQueue::run_pending()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_state->mutex);
        batch.swap(m_state->closures);
    }
    for (auto& closure : batch) {
        if (!closure)
            continue;
        try {
            closure();
        } catch (...) {
            // Dropped with its event; the rest of the batch still runs.
        }
    }
}

void PostQueue::close()
{
    std::deque<std::function<void()>> dropped;
    std::function<void()> wake;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closed = true;
        dropped.swap(m_state->closures);
        wake.swap(m_state->wake);
    }
    m_state->posted.notify_all();
    // Destroyed here, outside the lock: the closures' captures may post again (and are refused).
}

bool PostQueue::closed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->closed;
}

bool PostQueue::empty() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->closures.empty();
}

void PostQueue::wait(std::optional<Milliseconds> timeout)
{
    std::unique_lock lock(m_state->mutex);
    auto ready = [this] { return !m_state->closures.empty() || m_state->closed; };
    if (timeout)
        m_state->posted.wait_for(lock, *timeout, ready);
    else
        m_state->posted.wait(lock, ready);
}

} // namespace toolkit
