#pragma once
// A script on a thread of its own that acts on and looks at windows whose event loop runs on the test's
// thread (Windows only; header-only): a call run on the UI thread with its result, a condition looked at
// there until it holds, and the loop's end however the script ends.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "toolkit/core/event_loop.h"

namespace vexilo::testing {

inline constexpr std::chrono::milliseconds ui_script_patience { 10000 };

// Runs f on the UI thread and gives its result; none when the loop refused it or did not run it in time.
template <typename F>
auto on_ui(toolkit::EventLoop& loop, F f) -> std::optional<decltype(f())>
{
    using R = decltype(f());
    auto promise = std::make_shared<std::promise<R>>();
    std::future<R> result = promise->get_future();
    if (!loop.post([promise, f] { promise->set_value(f()); }))
        return std::nullopt;
    if (result.wait_for(ui_script_patience) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

// Looks at the condition on the UI thread every 20 ms until it holds; false when it did not in time.
inline bool eventually(toolkit::EventLoop& loop, const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = ui_script_patience)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (on_ui(loop, condition).value_or(false))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Ends the loop when the script's scope ends, whichever way it ends.
struct QuitLoopAtEnd {
    toolkit::EventLoop* loop;
    ~QuitLoopAtEnd()
    {
        toolkit::EventLoop* const target = loop;
        (void)target->post([target] { target->quit(); });
    }
};

} // namespace vexilo::testing
