#include "src/app/startup/process_exit.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace vexilo {

void end_process(int exit_code)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // TerminateProcess runs no DLL detach and no atexit table (ExitProcess runs the DLLs' detach code,
    // where the C runtime may run its atexit table, after killing the other threads wherever they were,
    // possibly inside a lock). For the calling process it does not return; _exit is the fallback.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exit_code));
    std::_Exit(exit_code);
}

} // namespace vexilo
