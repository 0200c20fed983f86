// The program's start-up by part, in this process: what each start-up step of run_app takes in time and
// in private memory, and whom the private memory belongs to once the program runs. The program benchmark
// (program_win32_bench) measures the whole against a bare window; this one says where it goes.
//
// Before run_app the parts a start-up meets first anywhere are taken on their own: the process start
// (from its creation to main), the session's desktop window, the OLE apartment, GDI+ and the first GDI+ font (which
// loads the font system); run_app's own steps then no longer pay for them. run_app runs with the defaults (no settings
// file) and the translators at a closed local port; after each of its steps (RunAppOptions::on_start_step)
// the time since main and the private memory (RssAnon of the Linux process behind this one) are taken.
// Once the event loop runs and the overlay has presented its first frame, the time to it is reported,
// and after a second of idling the private memory by owner:
//   - the Windows images (the exe and the DLLs: their written pages, relocations and data),
//   - the threads' stacks: their count, their private pages (with Wine's stack for each thread's system
//     calls, which shares their mapping), and what Wine committed for them (only touched pages count),
//   - the windows' frame buffers (sizes the toolkit reports),
//   - the Windows heaps: their blocks in use and their committed pages, and among the blocks the
//     renderers' decoded images and rasterised layers (sizes the toolkit reports),
//   - the rest of the Windows-side private memory,
//   - the Unix side (Wine's own libraries and their allocations, outside the Windows address view).
// The first use of the key protector (DPAPI) is timed at the end: with the defaults no start-up step uses
// it; with a stored key the settings load pays it once.
//
//   startup_parts_win32_bench

#include <windows.h>

#include <tlhelp32.h>
#include <winternl.h>
#include <wincrypt.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "src/app/run_app.h"
#include "tests/support/temp_folder_win32.h"
#include "toolkit/win32/gdiplus_include.h"
#include "toolkit/win32/window_adapter.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string read_file(const wchar_t* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The /proc folder of the Linux process behind this one: the one whose command line starts with this
// exe's name (Z:\proc\self does not lead there under Wine).
const std::filesystem::path& own_proc_folder()
{
    static const std::filesystem::path folder = [] {
        wchar_t path[MAX_PATH] {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring name = std::filesystem::path(path).filename().wstring();
        std::ranges::transform(name, name.begin(), towlower);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(L"Z:\\proc", error)) {
            std::string line = read_file((entry.path() / L"cmdline").c_str());
            line = line.substr(0, line.find('\0'));
            std::wstring first(line.begin(), line.end());
            std::ranges::transform(first, first.begin(), towlower);
            if (first.ends_with(name))
                return entry.path();
        }
        return std::filesystem::path();
    }();
    return folder;
}

// Resident anonymous memory of the Linux process behind this one.
double private_bytes()
{
    const std::string status = read_file((own_proc_folder() / L"status").c_str());
    const std::size_t at = status.find("RssAnon:");
    return at == std::string::npos ? 0 : std::strtod(status.c_str() + at + 8, nullptr) * 1024;
}

// A part of the start-up: its time and the private memory it added.
class Parts {
public:
    explicit Parts(Clock::time_point start) : m_start(start), m_last_time(start), m_last_bytes(private_bytes()) {}

    void done(const std::string& name)
    {
        const double bytes = private_bytes();
        bench::report("time_" + name, std::chrono::duration<double, std::milli>(Clock::now() - m_last_time).count(),
                      "ms");
        bench::report("private_bytes_" + name, bytes - m_last_bytes, "bytes");
        m_last_time = Clock::now();
        m_last_bytes = bytes;
    }

private:
    Clock::time_point m_start, m_last_time;
    double m_last_bytes;
};

// ---- private memory by owner

struct Mapping {
    std::uintptr_t start = 0, end = 0;
    double anonymous = 0; // bytes
};

// The mappings of this process with anonymous (private) pages, from smaps.
std::vector<Mapping> anonymous_mappings()
{
    std::vector<Mapping> mappings;
    std::istringstream lines(read_file((own_proc_folder() / L"smaps").c_str()));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t dash = line.find('-');
        if (dash != std::string::npos && dash < 17 && line.find(' ') > dash) {
            Mapping mapping;
            mapping.start = std::stoull(line.substr(0, dash), nullptr, 16);
            mapping.end = std::stoull(line.substr(dash + 1), nullptr, 16);
            mappings.push_back(mapping);
        } else if (line.starts_with("Anonymous:") && !mappings.empty()) {
            mappings.back().anonymous = std::strtod(line.c_str() + 10, nullptr) * 1024;
        }
    }
    std::erase_if(mappings, [](const Mapping& mapping) { return mapping.anonymous == 0; });
    return mappings;
}

struct Stacks {
    std::size_t threads = 0;
    double committed = 0; // Wine commits a stack whole; only the pages a thread touched take memory
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges; // from the reservation to the base
};

// The threads of this process and their stacks.
Stacks thread_stacks()
{
    using QueryThread = NTSTATUS(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    struct BasicInformation {
        NTSTATUS exit_status;
        void* teb;
        void *process, *thread; // CLIENT_ID
        ULONG_PTR affinity;
        LONG priority, base_priority;
    };
    Stacks stacks;
    const auto query = reinterpret_cast<QueryThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (!query || snapshot == INVALID_HANDLE_VALUE)
        return stacks;
    THREADENTRY32 entry {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId())
            continue;
        HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        if (!thread)
            continue;
        BasicInformation information {};
        if (query(thread, 0, &information, sizeof information, nullptr) >= 0 && information.teb) {
            ++stacks.threads;
            const auto* tib = static_cast<const NT_TIB*>(information.teb);
            const auto base = reinterpret_cast<std::uintptr_t>(tib->StackBase);
            MEMORY_BASIC_INFORMATION region {};
            for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(tib->StackLimit); at < base;) {
                if (!VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof region) || region.RegionSize == 0)
                    break;
                if (region.State == MEM_COMMIT)
                    stacks.committed += double(std::min<std::uintptr_t>(region.RegionSize, base - at));
                at = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
            }
            if (VirtualQuery(reinterpret_cast<void*>(base - 1), &region, sizeof region))
                stacks.ranges.emplace_back(reinterpret_cast<std::uintptr_t>(region.AllocationBase), base);
        }
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return stacks;
}

// What the Windows heaps hold: the bytes of their blocks in use, and what they have committed.
std::pair<double, double> heaps_in_use()
{
    std::vector<HANDLE> heaps(256);
    heaps.resize(GetProcessHeaps(DWORD(heaps.size()), heaps.data()));
    double used = 0, committed = 0;
    for (HANDLE heap : heaps) {
        if (!HeapLock(heap))
            continue;
        PROCESS_HEAP_ENTRY entry {};
        while (HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_REGION)
                committed += double(entry.Region.dwCommittedSize);
            else if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                used += double(entry.cbData);
        }
        HeapUnlock(heap);
    }
    return { used, committed };
}

void report_memory_by_owner(const std::vector<toolkit::win32::Win32WindowAdapter*>& adapters)
{
    const Stacks stacks = thread_stacks();
    const auto [heap_used, heap_committed] = heaps_in_use();
    double images = 0, stack_pages = 0, windows_private = 0, unix_side = 0;
    std::map<std::wstring, double> by_image;
    for (const Mapping& mapping : anonymous_mappings()) {
        MEMORY_BASIC_INFORMATION region {};
        const bool known = VirtualQuery(reinterpret_cast<void*>(mapping.start), &region, sizeof region) != 0;
        if (!known || region.State == MEM_FREE) {
            unix_side += mapping.anonymous;
        } else if (region.Type == MEM_IMAGE) {
            images += mapping.anonymous;
            wchar_t name[MAX_PATH] {};
            GetModuleFileNameW(static_cast<HMODULE>(region.AllocationBase), name, MAX_PATH);
            by_image[std::filesystem::path(name).filename().wstring()] += mapping.anonymous;
        } else if (std::ranges::any_of(stacks.ranges, [&](const auto& stack) {
                       return mapping.start < stack.second && stack.first < mapping.end;
                   })) {
            // A thread's stack, with what Linux merged into the same mapping (Wine's stack of the thread's
            // own for system calls, right above it).
            stack_pages += mapping.anonymous;
        } else {
            windows_private += mapping.anonymous;
        }
    }
    double frames = 0, decoded = 0, layers = 0;
    for (const auto* adapter : adapters) {
        frames += double(adapter->frame_buffer_bytes());
        decoded += double(adapter->gdiplus_renderer().decoded_image_bytes());
        layers += double(adapter->gdiplus_renderer().layer_bytes());
    }
    bench::report("private_bytes_total", private_bytes(), "bytes");
    bench::report("owner_windows_images", images, "bytes");
    bench::report("owner_thread_count", double(stacks.threads), "threads");
    bench::report("owner_thread_stacks", stack_pages, "bytes");
    bench::report("owner_thread_stacks_committed", stacks.committed, "bytes");
    bench::report("owner_frame_buffers", frames, "bytes");
    bench::report("owner_heap_blocks_in_use", heap_used, "bytes");
    bench::report("owner_heap_committed", heap_committed, "bytes");
    bench::report("owner_decoded_images_in_heap", decoded, "bytes");
    bench::report("owner_rasterised_layers_in_heap", layers, "bytes");
    // Private pages neither the stacks, the heaps nor the frame buffers hold: the rings, the pages of Wine's
    // own Windows-side allocations.
    bench::report("owner_other_windows_private", windows_private - frames - heap_committed, "bytes");
    bench::report("owner_wine_unix_side", unix_side, "bytes");
    // The images that write most, largest first.
    std::vector<std::pair<double, std::wstring>> largest;
    for (const auto& [name, bytes] : by_image)
        largest.emplace_back(bytes, name);
    std::ranges::sort(largest, std::greater {});
    for (std::size_t i = 0; i < largest.size() && i < 8; ++i)
        bench::note("image %ls: %.0f KiB", largest[i].second.c_str(), largest[i].first / 1024);
}

// ---- the parts

double process_start_to_now_ms()
{
    FILETIME created {}, exited {}, kernel {}, user {}, now {};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    GetSystemTimePreciseAsFileTime(&now);
    const auto value = [](FILETIME time) { return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; };
    return double(value(now) - value(created)) / 10000;
}

double dpapi_first_use_ms()
{
    const auto start = Clock::now();
    char secret[] = "sk-a-key-of-a-user";
    DATA_BLOB plain { DWORD(sizeof secret), reinterpret_cast<BYTE*>(secret) }, sealed {}, opened {};
    if (!CryptProtectData(&plain, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sealed))
        return -1;
    const bool ok = CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &opened);
    LocalFree(sealed.pbData);
    if (ok)
        LocalFree(opened.pbData);
    return ok ? ms_since(start) : -1;
}

toolkit::win32::Win32WindowAdapter* adapter_of(const toolkit::Window& window)
{
    return dynamic_cast<toolkit::win32::Win32WindowAdapter*>(&window.adapter());
}

} // namespace

int main()
{
    bench::report("time_process_start_to_main", process_start_to_now_ms(), "ms");
    const auto start = Clock::now();
    Parts parts(start);

    // The session's desktop process starts with the first window of the session (the program benchmark
    // leaves it out of the start-up too).
    GetDesktopWindow();
    parts.done("desktop_window");

    const bool ole = SUCCEEDED(OleInitialize(nullptr));
    parts.done("ole_apartment");
    ULONG_PTR gdiplus_token = 0;
    Gdiplus::GdiplusStartupInput gdiplus_input;
    const bool gdiplus = Gdiplus::GdiplusStartup(&gdiplus_token, &gdiplus_input, nullptr) == Gdiplus::Ok;
    parts.done("gdiplus_startup");
    {
        Gdiplus::FontFamily family(L"DejaVu Sans");
        Gdiplus::Font font(&family, 13, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    }
    parts.done("first_gdiplus_font");

    vexilo::testing::TempFolder folder { L"vexilo-startup-bench-" };
    vexilo::RunAppOptions options;
    options.settings_path = folder.file();
    options.endpoints.google_base_url = "http://127.0.0.1:9";
    options.on_start_step = [&](const char* step) { parts.done(step); };
    bool ran = false;
    options.on_running = [&](const vexilo::RunningApp& app) {
        ran = true;
        parts.done("event_loop_started");
        const std::vector adapters { adapter_of(settings_window_get_window(app.settings)),
                                     adapter_of(overlay_window_get_window(app.overlay)) };
        // The overlay's first frame (a layered window draws when shown); the settings window starts minimised.
        MSG message;
        while (adapters[1]->frame_counters().frames_presented == 0 && ms_since(start) < 30000) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            Sleep(1);
        }
        bench::report("time_main_to_first_overlay_frame", ms_since(start), "ms");
        bench::report("settings_window_frames_while_minimised", double(adapters[0]->frame_counters().frames_presented),
                      "frames");
        const auto idle = Clock::now();
        while (ms_since(idle) < 1000) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            Sleep(10);
        }
        report_memory_by_owner(adapters);
        app.settings.inner().quit_requested.call();
    };
    const vexilo::Status result = vexilo::run_app_with(options);
    if (!result || !ran) {
        bench::note("the program did not start: %s", result ? "no event loop" : result.error().to_string().c_str());
        return 1;
    }
    bench::report("time_dpapi_first_use", dpapi_first_use_ms(), "ms");
    if (gdiplus)
        Gdiplus::GdiplusShutdown(gdiplus_token);
    if (ole)
        OleUninitialize();
    return 0;
}
