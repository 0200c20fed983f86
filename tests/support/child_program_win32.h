#pragma once
// Another program run as a child process, for tests and benchmarks (Windows only; header-only): started in
// its exe's folder with an optional standard-error handle, its windows found by class and title among
// those its process owns, and its exit waited for with a deadline. The owner ends a child still
// running, and every child ends with the process that started it, however that ends (a job object that
// kills its processes when its last handle closes), so no child outlives a test run that was cut short.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "src/win32/owners.h"

namespace vexilo::testing {

// The Windows path of a file of the build tree: Wine's drive Z: is the Unix root.
inline std::filesystem::path build_tree_path(std::string_view unix_path)
{
    std::wstring path = L"Z:";
    for (const char c : unix_path)
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

// Polls the condition every 20 ms until it holds or the limit has passed; returns the condition.
template <typename Condition>
bool wait_until(Condition&& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The first top-level (or, with `message_only`, message-only) window of the process with that class
// and, when given, that title.
inline HWND find_process_window(DWORD process_id, const wchar_t* class_name, const wchar_t* title = nullptr,
                                bool message_only = false)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(message_only ? HWND_MESSAGE : nullptr, window, class_name, title)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process_id)
            return window;
    }
    return nullptr;
}

// The job of this process's children, made on first use and closed only by the process's end.
inline HANDLE children_job()
{
    static const HANDLE job = [] {
        HANDLE made = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (made != nullptr)
            SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return made;
    }();
    return job;
}

class ChildProgram {
public:
    // Starts `exe` with `arguments` (may be empty) in its own folder; `standard_error`, when given, must
    // be inheritable. Nothing when the process could not be created.
    static std::optional<ChildProgram> start(const std::filesystem::path& exe, std::wstring_view arguments = {},
                                             HANDLE standard_error = nullptr)
    {
        std::wstring line = L"\"" + exe.wstring() + L"\"";
        if (!arguments.empty())
            line += L" " + std::wstring(arguments);
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        if (standard_error != nullptr) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = nullptr;
            startup.hStdOutput = standard_error;
            startup.hStdError = standard_error;
        }
        PROCESS_INFORMATION info {};
        const std::wstring folder = exe.parent_path().wstring();
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, standard_error != nullptr, 0, nullptr,
                            folder.c_str(), &startup, &info))
            return std::nullopt;
        CloseHandle(info.hThread);
        if (children_job() != nullptr)
            AssignProcessToJobObject(children_job(), info.hProcess); // without it the child may outlive us
        return ChildProgram(UniqueKernelHandle(info.hProcess), info.dwProcessId);
    }

    ChildProgram(ChildProgram&&) = default;
    ChildProgram& operator=(ChildProgram&&) = default;
    ~ChildProgram()
    {
        if (m_process && running()) {
            TerminateProcess(m_process.get(), 1);
            WaitForSingleObject(m_process.get(), 10000);
        }
    }

    DWORD id() const { return m_id; }
    HANDLE handle() const { return m_process.get(); }
    bool running() const { return WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT; }

    // The exit code once the process has ended within `limit`; none while it runs.
    std::optional<DWORD> wait_for_exit(std::chrono::milliseconds limit) const
    {
        if (WaitForSingleObject(m_process.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
            return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(m_process.get(), &code);
        return code;
    }

    HWND window(const wchar_t* class_name, const wchar_t* title = nullptr, bool message_only = false) const
    {
        return find_process_window(m_id, class_name, title, message_only);
    }

private:
    ChildProgram(UniqueKernelHandle process, DWORD id) : m_process(std::move(process)), m_id(id) {}

    UniqueKernelHandle m_process;
    DWORD m_id = 0;
};

} // namespace vexilo::testing
