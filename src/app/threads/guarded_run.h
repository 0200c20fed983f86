#pragma once
// The error path of a thread's entry function and of a closure the event loop runs: an exception that
// escapes the body goes no further; it is reported on standard error as one line, "<context>: <what>",
// written without allocating. Any thread.

#include <cstdio>
#include <exception>
#include <utility>

namespace vexilo {

inline void report_escaped_exception(const char* context, const char* what) noexcept
{
    std::fputs(context, stderr);
    std::fputs(": ", stderr);
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

template <typename Body>
void run_guarded(const char* context, Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        report_escaped_exception(context, error.what());
    } catch (...) {
        report_escaped_exception(context, "unknown exception");
    }
}

} // namespace vexilo
