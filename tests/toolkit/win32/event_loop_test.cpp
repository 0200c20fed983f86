// The Win32 event loop: closures posted from other threads run on the loop's thread, timers fire from
// the loop, quit ends it for good, posters outliving the backend are refused, a throwing closure leaves
// the loop running, a closure may pump messages (a nested turn), and redraws are painted later, never
// inside the request.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolkit/event_loop_checks.h"
#include "tests/toolkit/win32/pump.h"
#include "tests/toolkit/win32/sample_component.h"
#include "toolkit/core/timer.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace toolkit {
namespace {

// Four threads post 50 closures each, but only those of thread 0 are recorded. Order is promised
// per poster, so the test says nothing about how the closures of different threads interleave.
TEST(Win32EventLoopTest, ClosuresPostedFromOtherThreadsRunOnTheLoopThreadInOrder)
{
    win32::Win32Backend backend;
    auto& loop = backend.win32_loop();
    DWORD ui_thread = GetCurrentThreadId();
    std::vector<int> order;
    // Atomic because a closure that did run on the wrong thread could count at the same time as
    // another; a plain int would then race in just the case the test looks for.
    std::atomic<int> off_thread_runs { 0 };
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                ASSERT_TRUE(loop.post([&, t, i] {
                    if (GetCurrentThreadId() != ui_thread)
                        ++off_thread_runs;
                    if (t == 0)
                        order.push_back(i);
                }));
        });
    for (auto& poster : posters)
        poster.join();
    // Posted after the joins, so all 200 closures are already queued ahead of the one that quits.
    // Posted earlier, it could end the loop while posters still had closures to hand over.
    ASSERT_TRUE(loop.post([&] { loop.quit(); }));
    ASSERT_TRUE(loop.run());
    EXPECT_EQ(off_thread_runs.load(), 0);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[std::size_t(i)], i);

    // Ending is final: a later post returns an error instead of queueing, and a second run fails
    // instead of starting over.
    auto refused = loop.post([] {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "the event loop has ended");
    EXPECT_FALSE(loop.run());
}

TEST(Win32EventLoopTest, WakesFromAnotherThreadWhileWaitingAndRunsTimers)
{
    win32::Win32Backend backend;
    auto& loop = backend.win32_loop();
    int fired = 0;
    Timer timer;
    timer.start(TimerMode::repeated, Milliseconds(15), [&] {
        // Testing for exactly 3 starts one thread only, although the repeating timer may fire
        // again before the quit closure gets its turn.
        if (++fired == 3) {
            // Only after the timer ran does a thread post the closure that ends the loop.
            std::thread([&] { (void)loop.post([&] { loop.quit(); }); }).detach();
        }
    });
    ASSERT_TRUE(loop.run());
    // At least 3, not exactly 3: each 15 ms that pass between the third firing and the quit add
    // another firing.
    EXPECT_GE(fired, 3);
}

TEST(Win32EventLoopTest, WmQuitEndsTheLoop)
{
    win32::Win32Backend backend;
    auto& loop = backend.win32_loop();
    // PostQuitMessage puts WM_QUIT in the queue of the calling thread, so it is called from a
    // closure, which runs on the loop's thread while the loop is running.
    ASSERT_TRUE(loop.post([] { PostQuitMessage(0); }));
    ASSERT_TRUE(loop.run());
    EXPECT_TRUE(loop.ended());
}

TEST(Win32EventLoopTest, APosterOutlivingTheBackendIsRefusedCleanly)
{
    test::expect_a_poster_outliving_the_backend_is_refused<win32::Win32Backend>();
}

TEST(Win32EventLoopTest, AThrowingClosureLeavesTheLoopRunningUntilItEnds)
{
    win32::Win32Backend backend;
    auto& loop = backend.win32_loop();
    std::vector<int> ran;
    // The throwing closure goes first, so the two after it run only if the loop gets past the
    // exception.
    ASSERT_TRUE(loop.post([] { throw std::runtime_error("boom"); }));
    ASSERT_TRUE(loop.post([&] { ran.push_back(1); }));
    ASSERT_TRUE(loop.post([&] {
        ran.push_back(2);
        // Asked from inside a closure, after the exception and before the quit; the same question
        // after run() has returned must give the opposite answer.
        EXPECT_TRUE(loop.running());
        loop.quit();
    }));
    ASSERT_TRUE(loop.run());
    EXPECT_EQ(ran, std::vector<int>({ 1, 2 }));
    EXPECT_FALSE(loop.running());
}

TEST(Win32EventLoopTest, AClosureThatPumpsMessagesRunsANestedTurn)
{
    win32::Win32Backend backend;
    auto& loop = backend.win32_loop();
    std::vector<std::string> order;
    ASSERT_TRUE(loop.post([&] {
        // Posted before pumping, so it is already waiting when the nested turn starts. If closures
        // could not nest, "nested" would come after "outer ends" or not at all.
        order.push_back("outer begins");
        (void)loop.post([&] { order.push_back("nested"); });
        test::pump(1); // as a modal dialog would
        order.push_back("outer ends");
        loop.quit();
    }));
    ASSERT_TRUE(loop.run());
    EXPECT_EQ(order, std::vector<std::string>({ "outer begins", "nested", "outer ends" }));
}

TEST(Win32EventLoopTest, RedrawRequestsAreCoalescedAndPaintedLater)
{
    win32::Win32Backend backend;
    ComponentRc rc = make_declared_component<test::Sample>();
    auto* sample = static_cast<test::Sample*>(rc.record());
    auto adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*sample->window_adapter_try_get());
    // Lets the new window settle: the frame buffer exists afterwards, and no redraw message from
    // its creation is left to spoil the count below.
    test::pump();
    ASSERT_TRUE(adapter->frame_pixel(100, 30).has_value());
    std::uint32_t before = *adapter->frame_pixel(100, 30);

    sample->card.background.set(Brush(Color::from_rgb(0x00ff00)));
    // The turn is run directly, not through pump(), which would also dispatch the redraw message
    // and so paint before the old pixel is compared.
    Context::current().run_turn(); // asks for a redraw
    adapter->request_redraw();
    EXPECT_EQ(*adapter->frame_pixel(100, 30), before); // nothing painted inside the requests
    MSG msg;
    int redraw_messages = 0;
    // The filter takes only this window's messages from WM_APP up, so system messages such as
    // WM_PAINT stay out of the count. Dispatching the message is what paints the frame.
    while (PeekMessageW(&msg, adapter->hwnd(), WM_APP, WM_APP + 0x100, PM_REMOVE)) {
        ++redraw_messages;
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(redraw_messages, 1);
    // The pixel is ARGB: the opaque green 0x00ff00 reads back as 0xff00ff00.
    EXPECT_EQ(*adapter->frame_pixel(100, 30), 0xff00ff00u);
    adapter.reset();
}

} // namespace
} // namespace toolkit
