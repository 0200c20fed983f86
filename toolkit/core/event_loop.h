#pragma once
// The event loop interface and the thread-safe queue of posted closures behind it.
//
// post() may be called from any thread: a closure posted before run() waits for the loop; once the loop
// has ended, post() refuses with an error so the poster can stop. A LoopPoster keeps the queue itself
// alive, so a background thread may go on posting after the loop, and even its backend, are gone: each
// such post is refused cleanly. Each turn of a loop runs the posted closures, then Context::run_turn()
// (timers, animations, change trackers, redraws). A closure that throws is dropped with its exception;
// the closures after it still run. run() and quit() are for the loop's own (UI) thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "toolkit/core/clock.h"
#include "toolkit/core/error.h"

namespace toolkit {

namespace detail {
struct PostState;
}

// Posts to one loop's queue from any thread, for as long as it is held. A default one refuses every post.
class LoopPoster {
public:
    LoopPoster() = default;
    PlatformStatus post(std::function<void()> closure) const;

private:
    friend class PostQueue;
    explicit LoopPoster(std::shared_ptr<detail::PostState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::PostState> m_state;
};

class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Runs turns until quit() is called; afterwards the loop has ended for good.
    virtual PlatformStatus run() = 0;
    virtual void quit() = 0;
    // Queues a closure to run on the loop's thread. Any thread, while the loop object exists; threads that
    // may outlive it post through poster().
    virtual PlatformStatus post(std::function<void()> closure) = 0;
    virtual LoopPoster poster() = 0;
};

class PostQueue {
public:
    // `wake` is called after each accepted post, e.g. to post a wake-up message. It runs under the queue's
    // lock (so it must not post), and never once close() has returned: whatever it touches need only live
    // until then.
    explicit PostQueue(std::function<void()> wake = {});
    PostQueue(const PostQueue&) = delete;
    PostQueue& operator=(const PostQueue&) = delete;
    // Closes the queue: posts through a poster that outlives it are refused.
    ~PostQueue();

    PlatformStatus post(std::function<void()> closure) { return LoopPoster(m_state).post(std::move(closure)); }
    LoopPoster poster() const { return LoopPoster(m_state); }
    // Runs every closure queued so far (closures they post wait for the next call). Loop thread.
    void run_pending();
    // Refuses every later post, stops waking and drops what is queued. Loop thread.
    void close();
    bool closed() const;
    bool empty() const;
    // Waits until a closure is queued or the timeout passes (none: forever). Loop thread.
    void wait(std::optional<Milliseconds> timeout);

private:
    std::shared_ptr<detail::PostState> m_state;
};

} // namespace toolkit
