#pragma once
// Gives back the memory of the calling thread's stack below the part it runs in.
//
// Wine writes zeros over the top megabyte of every new thread's stack before the thread starts, so each
// thread holds about 1 MB of private memory it never reads. A long-lived thread that mostly waits calls
// this once it is set up. The pages stay committed and reserved as they were: a deeper call later gets
// zeroed pages again. On Windows a stack grows by pages as it is used, so there is little to give back.
// The 64 KB just below the caller's frame are kept for the calls it makes next.

namespace vexilo {

void release_unused_stack() noexcept;

} // namespace vexilo
