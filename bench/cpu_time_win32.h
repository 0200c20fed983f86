#pragma once
// The CPU time (kernel and user) a process or one thread has used so far, in milliseconds; 0 when the
// system does not answer. Windows only; header-only, for the benchmarks.

#include <windows.h>

namespace bench {

inline double filetime_ms(const FILETIME& time)
{
    const ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 10000.0; // 100 ns units
}

inline double process_cpu_ms()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return filetime_ms(kernel) + filetime_ms(user);
}

inline double thread_cpu_ms(HANDLE thread = GetCurrentThread())
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user))
        return 0;
    return filetime_ms(kernel) + filetime_ms(user);
}

} // namespace bench
