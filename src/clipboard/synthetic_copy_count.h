#pragma once
// The process-wide count of synthetic Ctrl+C keystrokes the program has sent.
//
// Raised by the selection capture before every keystroke it injects, whether or not sending succeeds;
// read by the keyboard buffer, which compares successive values to ignore the program's own keys.
// Any thread; relaxed atomics, never reset, wraps at 2^64.

#include <atomic>
#include <cstdint>

namespace vexilo {

extern std::atomic<std::uint64_t> SYNTHETIC_COPY_COUNT;

std::uint64_t load_synthetic_copy_count();

} // namespace vexilo
