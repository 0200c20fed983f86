#pragma once
// Real top-level windows for the Win32 tests, and a message pump. UI thread of the test only.

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/system_message.h"
#include "src/win32/owners.h"
#include "tests/support/temp_folder_win32.h"

namespace vexilo::testing {

inline LRESULT CALLBACK test_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

inline const wchar_t* test_window_class()
{
    static const wchar_t* name = [] {
        WNDCLASSW window_class {};
        window_class.lpfnWndProc = test_window_proc;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        window_class.lpszClassName = L"VexiloTestWindow";
        RegisterClassW(&window_class);
        return L"VexiloTestWindow";
    }();
    return name;
}

// Pumps this thread's messages for about the given time.
inline void pump_messages(std::chrono::milliseconds duration = std::chrono::milliseconds(50))
{
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

// Pumps until the condition holds or the time is up; returns the condition.
inline bool pump_until(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pump_messages(std::chrono::milliseconds(10));
    }
    return true;
}

// A window with the given client size at (x, y), shown and brought to the foreground.
inline UniqueWindow make_test_window(const wchar_t* title, int x, int y, int client_width, int client_height,
                                     DWORD style = WS_OVERLAPPEDWINDOW)
{
    RECT frame { 0, 0, client_width, client_height };
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    UniqueWindow window(CreateWindowExW(0, test_window_class(), title, style, x, y, frame.right - frame.left,
                                        frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                                        nullptr));
    if (window) {
        ShowWindow(window.get(), SW_SHOW);
        SetForegroundWindow(window.get());
        pump_messages();
    }
    return window;
}

// Why make_test_window returned no window, for the assertion right after it: CreateWindowExW's
// GetLastError, which nothing since has changed.
inline std::string window_not_made() { return "CreateWindowExW failed: " + platform::os_error_text(GetLastError()); }

} // namespace vexilo::testing

namespace vexilo::testing {

// The Unix path of a Windows path, through Wine's own kernel32 export; empty where there is none.
inline std::string unix_path_of(const wchar_t* windows_path)
{
    using Convert = char*(CDECL*)(const wchar_t*);
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* converted = convert ? convert(windows_path) : nullptr;
    if (!converted)
        return {};
    std::string path(converted);
    HeapFree(GetProcessHeap(), 0, converted);
    return path;
}

// How a Linux shell command run from inside Wine ended.
struct UnixShellRun {
    bool started = false;       // the shell began to run the command
    std::optional<int> status;  // its exit status; none when it had not ended within the limit
    std::string errors;         // what the command wrote on standard error
    bool launch_failed = false; // `start` could not launch the shell: nothing ran
};

// A window's title and the texts of its static controls (a message box's message), on one line (ASCII,
// the rest as '?').
inline std::string window_texts(HWND window)
{
    std::string texts;
    const auto add = [&](HWND of) {
        wchar_t text[512] = L"";
        GetWindowTextW(of, text, 512);
        if (!text[0])
            return;
        if (!texts.empty())
            texts += ": ";
        for (const wchar_t* c = text; *c; ++c)
            texts += *c == L'\n' || *c == L'\r' ? ' ' : *c < 128 ? char(*c) : '?';
    };
    add(window);
    EnumChildWindows(
        window,
        [](HWND child, LPARAM adding) -> BOOL {
            wchar_t class_name[16] = L"";
            GetClassNameW(child, class_name, 16);
            if (lstrcmpiW(class_name, L"Static") == 0)
                (*reinterpret_cast<decltype(add)*>(adding))(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&add));
    return texts;
}

// The error box `start` shows when it cannot launch a program, and then waits on: a visible dialog of a
// child process of the cmd.exe `launcher` (whose children are `start` and its console host). None while
// there is none.
inline HWND launch_error_box(DWORD launcher)
{
    // A snapshot fails with INVALID_HANDLE_VALUE and is closed with CloseHandle, as a file.
    const platform::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return nullptr;
    struct Search {
        std::vector<DWORD> children;
        HWND box = nullptr;
    } search;
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == launcher)
            search.children.push_back(entry.th32ProcessID);
    }
    if (search.children.empty())
        return nullptr;
    EnumWindows(
        [](HWND window, LPARAM searching) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(searching);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t class_name[16] = L"";
            GetClassNameW(window, class_name, 16);
            if (std::find(search.children.begin(), search.children.end(), process) == search.children.end() ||
                !IsWindowVisible(window) || lstrcmpW(class_name, L"#32770") != 0)
                return TRUE;
            search.box = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.box;
}

// One launch of the shell through cmd and `start`; see run_unix_shell_for.
inline UnixShellRun launch_unix_shell(const std::string& command, std::chrono::milliseconds limit)
{
    UnixShellRun run;
    wchar_t folder[MAX_PATH], status_file[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"sh", 0, status_file)) {
        run.errors = "no temporary file for the shell's status";
        return run;
    }
    // The command's standard error goes to a file beside the status, so that a failed command (an X
    // error of xdotool's) can say why.
    const std::filesystem::path error_file = std::filesystem::path(status_file) += L".err";
    const std::filesystem::path start_file = std::filesystem::path(status_file) += L".start";
    struct Removal {
        const std::filesystem::path status, errors, start;
        ~Removal()
        {
            std::error_code ignored;
            std::filesystem::remove(status, ignored);
            std::filesystem::remove(errors, ignored);
            std::filesystem::remove(start, ignored);
        }
    } removal { status_file, error_file, start_file };
    const std::string status_path = unix_path_of(status_file);
    if (status_path.empty() || status_path.find('\'') != std::string::npos) {
        run.errors = "no Unix path for the shell's status";
        return run;
    }
    // The status appears in one rename, never half written.
    const std::string script = ": > '" + status_path + ".start'; (" + command + ") 2> '" + status_path +
        ".err'; echo $? > '" + status_path + ".part' && mv '" + status_path + ".part' '" + status_path + "'";
    std::wstring line = L"cmd.exe /c start /wait /unix /bin/sh -c \"";
    for (const char c : script)
        line += static_cast<wchar_t>(c);
    line += L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
        run.errors = "cmd.exe did not start";
        return run;
    }
    UniqueKernelHandle process_handle(process.hProcess);
    UniqueKernelHandle thread_handle(process.hThread);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (int look = 1;; ++look) {
        int status = -1;
        if (std::ifstream(std::filesystem::path(status_file)) >> status) {
            run.started = true;
            run.status = status;
            run.errors = read_bytes(error_file);
            return run;
        }
        std::error_code ignored;
        run.started = run.started || std::filesystem::exists(start_file, ignored);
        if (std::chrono::steady_clock::now() >= end) {
            run.errors = read_bytes(error_file);
            return run;
        }
        // cmd ends as soon as the shell is spawned. Still there and no shell: `start` may be showing an
        // error box, which stays until it is closed, and nothing runs meanwhile.
        if (!run.started && look % 50 == 0 && WaitForSingleObject(process_handle.get(), 0) == WAIT_TIMEOUT) {
            if (const HWND box = launch_error_box(process.dwProcessId)) {
                run.errors = window_texts(box);
                run.launch_failed = true;
                // Closed, the box makes way for the next one: `start` and cmd are ended instead.
                DWORD start_id = 0;
                GetWindowThreadProcessId(box, &start_id);
                if (const UniqueKernelHandle start_process(OpenProcess(PROCESS_TERMINATE, FALSE, start_id));
                    start_process)
                    TerminateProcess(start_process.get(), 1);
                TerminateProcess(process_handle.get(), 1);
                WaitForSingleObject(process_handle.get(), 5000);
                return run;
            }
        }
        // Only messages sent to this thread (a low-level hook's calls): its input stays for the caller.
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        Sleep(5);
    }
}

// Runs a Linux shell command (xdotool and the like) from inside Wine and waits until it has ended or
// the limit is up. `start /wait /unix` returns as soon as the Unix process is spawned, so the shell
// reports its exit status through a file instead: without that wait two commands in a row overlap, and
// the keys of one xdotool interleave with the next one's (a Ctrl still down while the next text is typed).
// A mark the shell makes first tells a command still running from a shell that never started. When
// `start` cannot launch the shell it shows an error box and waits on it for good: the box's text is told
// on standard error, `start` and cmd are ended, and the shell launched once more (nothing of the command
// ran). Input
// through xdotool goes through tests/win32/x_input.h, which bounds the waits for the X focus; the
// default limit here outlasts those, plus the seconds Wine takes to start cmd, start and the shell on a
// machine loaded by several test runs at once.
inline UnixShellRun run_unix_shell_for(const std::string& command,
                                       std::chrono::milliseconds limit = std::chrono::milliseconds(90000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    UnixShellRun run = launch_unix_shell(command, limit);
    if (!run.launch_failed)
        return run;
    std::fprintf(stderr, "unix shell: start could not launch the shell (%s); launching it again\n", run.errors.c_str());
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    UnixShellRun again = launch_unix_shell(command, std::max(left, std::chrono::milliseconds(1000)));
    if (again.launch_failed)
        again.errors = "start could not launch the shell: " + again.errors;
    return again;
}

// The same, true when the command exited with 0. A command that failed or outlasted the limit is told
// on standard error with what it wrote there, so that the failed check says which command it was.
inline bool run_unix_shell(const std::string& command,
                           std::chrono::milliseconds limit = std::chrono::milliseconds(90000))
{
    const UnixShellRun run = run_unix_shell_for(command, limit);
    if (run.status == 0)
        return true;
    const char* said = run.errors.empty() ? "nothing on standard error" : run.errors.c_str();
    if (run.status)
        std::fprintf(stderr, "unix shell: `%s` exited with %d: %s\n", command.c_str(), *run.status, said);
    else if (run.launch_failed)
        std::fprintf(stderr, "unix shell: `%s` never ran: %s\n", command.c_str(), said);
    else
        std::fprintf(stderr, "unix shell: `%s` %s after %lld ms: %s\n", command.c_str(),
                     run.started ? "still running" : "never started", static_cast<long long>(limit.count()), said);
    return false;
}

// The X11 window behind a Wine window, for xdotool.
inline unsigned long x11_window_of(HWND window)
{
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(GetPropW(window, L"__wine_x11_whole_window")));
}

} // namespace vexilo::testing

namespace vexilo::testing {

// Test programs run in parallel on one desktop and each wants the foreground window (and the X focus)
// for itself: suites that depend on it hold this lock, a mutex named across the Wine prefix, from their
// set-up to their tear-down. An owner that died leaves the mutex abandoned, which still acquires it.
class ForegroundLock {
public:
    ForegroundLock() : m_mutex(CreateMutexW(nullptr, FALSE, L"Local\\VexiloForegroundTestLock"))
    {
        if (m_mutex)
            m_owned = WaitForSingleObject(m_mutex.get(), 120000) != WAIT_TIMEOUT;
    }
    ~ForegroundLock()
    {
        if (m_owned)
            ReleaseMutex(m_mutex.get());
    }
    ForegroundLock(const ForegroundLock&) = delete;
    ForegroundLock& operator=(const ForegroundLock&) = delete;

private:
    UniqueKernelHandle m_mutex;
    bool m_owned = false;
};

// One test window for a whole suite, held with the foreground lock from the suite's set-up to its
// tear-down: making and destroying windows is slow without a window manager.
class SuiteWindow {
public:
    void open(const wchar_t* title, int x, int y, int client_width, int client_height)
    {
        m_lock.emplace();
        m_window = make_test_window(title, x, y, client_width, client_height);
    }
    void close()
    {
        m_window.reset();
        m_lock.reset();
    }
    HWND get() const { return m_window.get(); }

private:
    std::optional<ForegroundLock> m_lock;
    UniqueWindow m_window;
};

} // namespace vexilo::testing
