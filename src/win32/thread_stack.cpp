#include "src/win32/thread_stack.h"

#include <windows.h>

#include <cstdint>

namespace vexilo {
namespace {

constexpr std::uintptr_t kept_below_caller = 64 * 1024;

std::uintptr_t page_size()
{
    SYSTEM_INFO info {};
    GetSystemInfo(&info);
    return info.dwPageSize != 0 ? info.dwPageSize : 4096;
}

} // namespace

// Not inlined, so that its frame lies below the caller's.
__attribute__((noinline)) void release_unused_stack() noexcept
{
    volatile char marker = 0;
    const std::uintptr_t page = page_size();
    const std::uintptr_t top = (reinterpret_cast<std::uintptr_t>(&marker) - kept_below_caller) & ~(page - 1);
    // The lowest committed page of the stack: the guard page lies below it.
    const auto* tib = reinterpret_cast<const NT_TIB*>(NtCurrentTeb());
    const auto bottom = reinterpret_cast<std::uintptr_t>(tib->StackLimit);
    if (bottom == 0 || bottom % page != 0 || top <= bottom)
        return;
    MEMORY_BASIC_INFORMATION region {};
    if (VirtualQuery(reinterpret_cast<void*>(bottom), &region, sizeof region) == 0 || region.State != MEM_COMMIT ||
        (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0)
        return;
    VirtualAlloc(reinterpret_cast<void*>(bottom), top - bottom, MEM_RESET, PAGE_READWRITE);
}

} // namespace vexilo
