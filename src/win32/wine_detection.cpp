#include "src/win32/wine_detection.h"

#include <windows.h>

namespace vexilo {

bool running_under_wine()
{
    static const bool under_wine = [] {
        // ntdll is in every process from its start; its handle needs no release.
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return under_wine;
}

} // namespace vexilo
