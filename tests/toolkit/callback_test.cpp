/*
 * Checks what raising a Callback does in unusual states: no handler, a replaced one, a handler
 * that raises its own callback, replaces itself or throws. With no handler, or after a throw,
 * call() returns an empty result, 0 for int, and the exception does not reach the caller.
 */
#include "toolkit/core/callback.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace toolkit {
namespace {

TEST(Callback, RaiseWithoutHandlerDoesNothing)
{
    Callback<int(int)> callback;
    EXPECT_FALSE(callback.has_handler());
    EXPECT_EQ(callback.call(3), 0);
}

TEST(Callback, InstallingReplacesTheHandler)
{
    Callback<std::string(std::string)> callback;
    callback.set_handler([](std::string s) { return "a" + s; });
    callback.set_handler([](std::string s) { return "b" + s; });
    EXPECT_EQ(callback.call("x"), "bx");
}

TEST(Callback, RaiseFromInsideOwnHandlerDoesNothing)
{
    Callback<void(int)> callback;
    int calls = 0;
    callback.set_handler([&](int depth) {
        ++calls;
        // Without the guard against nested raises this would recurse without end.
        callback.call(depth + 1);
    });
    callback.call(0);
    EXPECT_EQ(calls, 1);
}

TEST(Callback, HandlerMayReplaceItselfWhileRunning)
{
    Callback<void()> callback;
    std::string trace;
    callback.set_handler([&] {
        std::string keep_alive = "first";
        callback.set_handler([&] { trace += "second;"; });
        // The replaced lambda still reads its captured `trace` here, so the callback must keep the
        // running handler alive until it returns.
        trace += keep_alive + ";";
    });
    callback.call();
    callback.call();
    EXPECT_EQ(trace, "first;second;");
}

TEST(Callback, AThrowingHandlerDropsItsEventAndStaysInstalled)
{
    Callback<int(bool)> callback;
    int calls = 0;
    callback.set_handler([&](bool fail) {
        ++calls;
        if (fail)
            throw std::runtime_error("boom");
        return 7;
    });
    EXPECT_EQ(callback.call(true), 0) << "the raise answers the empty result";
    EXPECT_TRUE(callback.has_handler());
    EXPECT_EQ(callback.call(false), 7) << "and is not stuck as running";
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace toolkit
