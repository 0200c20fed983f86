#pragma once
// Ending the process once the run function has released what it built. The detached threads (hooks,
// worker, pollers, AI requests) may still be running, so the process must not run its static destructors
// or atexit handlers under them: end_process flushes standard output and standard error and then ends
// the process at once, without any of them. Windows only (defined in process_exit_win32.cpp).

namespace vexilo {

[[noreturn]] void end_process(int exit_code);

} // namespace vexilo
