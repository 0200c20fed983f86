#pragma once
// The event loop interface and the thread-safe queue of posted closures behind it.
//
// post() may be called from any thread: a closure posted before run() waits for the loop; once the loop
// has ended, post() refuses with an error so the poster can stop. Each turn of a loop runs the posted
// closures, then Context::run_turn() (timers, animations, change trackers, redraws). run() and quit() are
// for the loop's own (UI) thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "toolkit/core/clock.h"
#include "toolkit/core/error.h"

namespace toolkit {

class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Runs turns until quit() is called; afterwards the loop has ended for good.
    virtual PlatformStatus run() = 0;
    virtual void quit() = 0;
    // Queues a closure to run on the loop's thread. Any thread.
    virtual PlatformStatus post(std::function<void()> closure) = 0;
};

class PostQueue {
public:
    // `wake` is called (without the lock) after each accepted post, e.g. to post a wake-up message.
    explicit PostQueue(std::function<void()> wake = {}) : m_wake(std::move(wake)) {}

    PlatformStatus post(std::function<void()> closure);
    // Runs every closure queued so far (closures they post wait for the next call). Loop thread.
    void run_pending();
    // Refuses every later post and drops what is queued. Loop thread.
    void close();
    bool closed() const;
    bool empty() const;
    // Waits until a closure is queued or the timeout passes (none: forever). Loop thread.
    void wait(std::optional<Milliseconds> timeout);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_closures;
    std::function<void()> m_wake;
    bool m_closed = false;
};

} // namespace toolkit
