#include "src/app/startup/program_entry.h"

#include <windows.h>

#include <exception>

#include "src/app/startup/error_report.h"
#include "src/base/utf.h"

namespace vexilo {
namespace {

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
const auto per_monitor_aware_v2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));

// Looked up at run time: older systems lack the call. Wine refuses this context while every process
// already starts per-monitor aware there, so the result is ignored.
void declare_per_monitor_dpi_awareness()
{
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr)
        return;
    const auto set_context =
        reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    if (set_context != nullptr)
        (void)set_context(per_monitor_aware_v2);
}

} // namespace

Status run_entry(const RunApp& run_app, const GuardAddress& guard_address)
{
    declare_per_monitor_dpi_awareness();
    Result<std::optional<SingleInstanceGuard>> guard = bind_single_instance_guard(guard_address);
    if (!guard)
        return std::unexpected(std::move(guard.error()));
    if (!*guard)
        return {};
    Status result = run_app();
    guard->reset();
    return result;
}

int program_main(const RunApp& run_app, std::ostream& report, const GuardAddress& guard_address,
                 const FailureNotice& notice)
{
    // The main thread's entry lets no exception out either: it ends start-up like any other error.
    Status result;
    try {
        result = run_entry(run_app, guard_address);
    } catch (const std::exception& error) {
        result = std::unexpected(Error(error.what()).context("failed to run Vexilo"));
    }
    const int code = exit_code_for(result, report);
    if (!result && notice) {
        try {
            notice(error_report(result.error()));
        } catch (...) {
            // The report is on standard error already.
        }
    }
    return code;
}

void show_failure_message_box(const std::string& report)
{
    // Without an owner: the program's windows are gone by now.
    (void)MessageBoxW(nullptr, to_wide(report).c_str(), L"Vexilo", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace vexilo
