#pragma once
// Checks that every backend's event loop must pass, run by each backend's own tests.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "toolkit/core/event_loop.h"

namespace toolkit::test {

// A background thread posts until a post is refused; the loop runs 100 of its closures and quits, and
// the backend is destroyed while the thread may still be posting (and so waking the loop): every later
// post is refused cleanly and the thread ends.
template <typename Backend>
void expect_a_poster_outliving_the_backend_is_refused()
{
    auto backend = std::make_unique<Backend>();
    EventLoop& loop = backend->event_loop();
    std::atomic<int> ran = 0;
    std::atomic<bool> refused = false;
    std::thread thread([poster = loop.poster(), &ran, &refused] {
        while (poster.post([&ran] { ++ran; })) {}
        refused = true;
    });
    std::function<void()> quit_after_some = [&] {
        if (ran >= 100)
            loop.quit();
        else
            (void)loop.post(quit_after_some);
    };
    ASSERT_TRUE(loop.post(quit_after_some));
    ASSERT_TRUE(loop.run());
    backend.reset();
    thread.join();
    EXPECT_TRUE(refused);
    EXPECT_GE(ran, 100);
}

} // namespace toolkit::test
