/*
 * Tests how a queue carries closures to the loop that runs them, when it refuses them, and what
 * happens once the queue or its backend has gone. Closures go in through post, directly or through
 * a poster handle, and come out when run_pending is called. Closing or destroying the queue drops
 * what waits and makes later posts return an error.
 */
#include "toolkit/core/event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "tests/toolkit/event_loop_checks.h"
#include "toolkit/headless/headless_backend.h"

namespace toolkit {
namespace {

TEST(PostQueue, ClosuresPostedBeforeTheLoopRunsWait)
{
    PostQueue queue;
    std::vector<int> order;
    ASSERT_TRUE(queue.post([&] { order.push_back(1); }));
    ASSERT_TRUE(queue.post([&] { order.push_back(2); }));
    queue.run_pending();
    EXPECT_EQ(order, std::vector<int>({ 1, 2 }));
}

TEST(PostQueue, PostAfterEndIsRefusedWithAnError)
{
    PostQueue queue;
    queue.close();
    auto status = queue.post([] {});
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "the event loop has ended");
}

TEST(PostQueue, CloseDropsQueuedClosures)
{
    PostQueue queue;
    bool ran = false;
    ASSERT_TRUE(queue.post([&] { ran = true; }));
    queue.close();
    queue.run_pending();
    EXPECT_FALSE(ran);
}

// A turn runs only what was queued when it began, so a closure that posts another cannot stretch
// the current turn. Here runs is 1 after the first call and 2 after the second.
TEST(PostQueue, ClosurePostedFromAClosureWaitsForTheNextTurn)
{
    PostQueue queue;
    int runs = 0;
    ASSERT_TRUE(queue.post([&] {
        ++runs;
        (void)queue.post([&] { ++runs; });
    }));
    queue.run_pending();
    EXPECT_EQ(runs, 1);
    queue.run_pending();
    EXPECT_EQ(runs, 2);
}

TEST(PostQueue, AcceptsPostsFromOtherThreadsAndWakes)
{
    std::atomic<int> wakes = 0;
    PostQueue queue([&] { ++wakes; });
    std::atomic<int> ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                (void)queue.post([&] { ++ran; });
        });
    for (auto& thread : threads)
        thread.join();
    // The posting threads are joined by now, so all 4 * 100 closures are queued and one turn must
    // run them. Each accepted post also woke the loop once, with no merging of wakes.
    queue.wait(Milliseconds(0));
    queue.run_pending();
    EXPECT_EQ(ran, 400);
    EXPECT_EQ(wakes, 400);
}

TEST(PostQueue, WakeIsNeverCalledOnceTheQueueIsClosed)
{
    // What the wake-up touches (a loop's window, its flags) goes away as soon as the queue is closed; a slow
    // wake-up makes a late one likely.
    auto wakes = std::make_unique<std::atomic<int>>(0);
    auto queue = std::make_unique<PostQueue>([counter = wakes.get()] {
        std::this_thread::sleep_for(Milliseconds(1));
        ++*counter;
    });
    LoopPoster poster = queue->poster();
    std::atomic<bool> posting = false, refused = false;
    std::thread thread([&] {
        while (poster.post([] {}))
            posting = true;
        refused = true;
    });
    // Wait for one accepted post, so that the queue is destroyed while the thread is still
    // posting.
    while (!posting)
        std::this_thread::yield();
    // The wake-up holds a raw pointer to the counter, so the queue must go first: its destruction
    // has to outlast a wake-up in progress and prevent later ones, or the increment would touch
    // freed memory.
    queue.reset();
    wakes.reset();
    thread.join();
    EXPECT_TRUE(refused);
    auto status = poster.post([] {});
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "the event loop has ended");
}

TEST(EventLoop, APosterOutlivingTheLoopAndItsBackendIsRefusedCleanly)
{
    test::expect_a_poster_outliving_the_backend_is_refused<headless::HeadlessBackend>();
}

} // namespace
} // namespace toolkit
