#pragma once
// What another process of the same Wine prefix holds, for the benchmarks and the soak (Windows only;
// header-only). Wine answers neither the memory counters, the handle count, the GDI count
// (GetGuiResources) nor the times of another process, so:
// - memory, CPU time and context switches come from the Linux process behind it, through Wine's view of
//   /proc (drive Z: is the Unix root);
// - handles are counted in the system's handle list (NtQuerySystemInformation), which Wine's server
//   answers for every process;
// - GDI objects are counted in the process's own GDI handle table, which its PEB points at.

#include <windows.h>

#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace vexilo::testing {

// Whole-file read of a small text file, empty when it cannot be read.
inline std::string read_small_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fields 14 (utime) and 15 (stime) of a /proc stat line, in milliseconds (clock ticks of 10 ms). The
// fields after the command name in parentheses start with the third.
inline double stat_cpu_ms(const std::string& stat)
{
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string field;
    double ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14)
            ticks += std::strtod(field.c_str(), nullptr);
    return ticks * 10;
}

// The number after `key` in a /proc status text, 0 when it is not there.
inline double status_value(const std::string& status, const char* key)
{
    const std::size_t at = status.find(key);
    return at == std::string::npos ? 0 : std::strtod(status.c_str() + at + std::strlen(key), nullptr);
}

// One thread (Linux task) of a process: its id and its counters.
struct UnixTask {
    long id = 0;
    double cpu_ms = 0;
    double context_switches = 0; // voluntary and not
};

// A Linux process seen through Z:\proc.
class UnixProcess {
public:
    // The process whose command line starts with the exe's Windows path (how Wine starts one).
    static std::optional<UnixProcess> of(const std::filesystem::path& exe)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(L"Z:\\proc", error)) {
            const std::wstring name = entry.path().filename().wstring();
            if (name.empty() || !std::all_of(name.begin(), name.end(), iswdigit))
                continue;
            const std::string line = read_small_file(entry.path() / L"cmdline");
            const std::string first = line.substr(0, line.find('\0'));
            if (lstrcmpiW(std::wstring(first.begin(), first.end()).c_str(), exe.wstring().c_str()) == 0)
                return UnixProcess(entry.path());
        }
        return std::nullopt;
    }
    // The process of that Linux id, when it runs.
    static std::optional<UnixProcess> of_id(long id)
    {
        const std::filesystem::path folder = std::filesystem::path(L"Z:\\proc") / std::to_wstring(id);
        std::error_code error;
        if (id <= 0 || !std::filesystem::exists(folder / L"stat", error))
            return std::nullopt;
        return UnixProcess(folder);
    }

    bool running() const
    {
        std::error_code error;
        return std::filesystem::exists(m_folder / L"stat", error);
    }

    // Resident anonymous memory: the pages of its own the process uses (RssAnon).
    double private_bytes() const { return status_value(read_small_file(m_folder / L"status"), "RssAnon:") * 1024; }

    // User plus system time of all its threads.
    double cpu_ms() const { return stat_cpu_ms(read_small_file(m_folder / L"stat")); }

    // Its threads in the order of their ids (the order they were made in, short of id wrap-around).
    std::vector<UnixTask> tasks() const
    {
        std::vector<UnixTask> tasks;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / L"task", error)) {
            UnixTask task;
            task.id = std::wcstol(entry.path().filename().c_str(), nullptr, 10);
            task.cpu_ms = stat_cpu_ms(read_small_file(entry.path() / L"stat"));
            const std::string status = read_small_file(entry.path() / L"status");
            task.context_switches = status_value(status, "\nvoluntary_ctxt_switches:") +
                status_value(status, "\nnonvoluntary_ctxt_switches:");
            tasks.push_back(std::move(task));
        }
        std::ranges::sort(tasks, {}, &UnixTask::id);
        return tasks;
    }

    // The time its threads that run now have spent on a CPU (the first field of each one's schedstat,
    // in nanoseconds): finer than cpu_ms's clock ticks for short spans, but without ended threads.
    double run_time_ms() const
    {
        double sum = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / L"task", error))
            sum += std::strtod(read_small_file(entry.path() / L"schedstat").c_str(), nullptr) / 1e6;
        return sum;
    }

    // Context switches of all its threads: each is a wake-up of one of them.
    double context_switches() const
    {
        double sum = 0;
        for (const UnixTask& task : tasks())
            sum += task.context_switches;
        return sum;
    }

private:
    explicit UnixProcess(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    std::filesystem::path m_folder;
};

// The handles a process holds, from the system's handle list; none when the list cannot be read.
inline std::optional<std::size_t> process_handle_count(DWORD process_id)
{
    // SYSTEM_HANDLE_INFORMATION (class 16): a count, then one entry per handle.
    struct Entry {
        ULONG owner;
        BYTE type;
        BYTE flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    constexpr auto system_handle_information = static_cast<SYSTEM_INFORMATION_CLASS>(16);
    std::vector<std::byte> buffer(1 << 20);
    for (int attempt = 0; attempt < 6; ++attempt) {
        ULONG needed = 0;
        const NTSTATUS status =
            NtQuerySystemInformation(system_handle_information, buffer.data(), ULONG(buffer.size()), &needed);
        if (status == static_cast<NTSTATUS>(0xC0000004L)) { // STATUS_INFO_LENGTH_MISMATCH
            buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
            continue;
        }
        if (status != 0)
            return std::nullopt;
        const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
        const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(void*));
        return static_cast<std::size_t>(
            std::count_if(entries, entries + count, [&](const Entry& entry) { return entry.owner == process_id; }));
    }
    return std::nullopt;
}

// The GDI objects a process holds: the used entries of its GDI handle table, which the PEB's
// GdiSharedHandleTable (offset 0xF8 in a 64-bit PEB) points at. The process handle needs
// PROCESS_QUERY_INFORMATION and PROCESS_VM_READ. None when the table cannot be read.
inline std::optional<std::size_t> process_gdi_object_count(HANDLE process)
{
    struct Entry {
        std::uint64_t object;
        ULONG owner;
        USHORT unique;
        UCHAR type; // 0 for a free entry
        UCHAR flags;
        std::uint64_t user_pointer;
    };
    static_assert(sizeof(Entry) == 24);
    constexpr std::size_t table_size = 0x10000;
    constexpr std::size_t peb_gdi_table_offset = 0xF8;
    PROCESS_BASIC_INFORMATION info {};
    ULONG length = 0;
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &info, sizeof info, &length) != 0)
        return std::nullopt;
    void* table = nullptr;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const std::byte*>(info.PebBaseAddress) + peb_gdi_table_offset,
                           &table, sizeof table, &read) ||
        table == nullptr)
        return std::nullopt;
    std::vector<Entry> entries(table_size);
    if (!ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof(Entry), &read))
        return std::nullopt;
    return static_cast<std::size_t>(std::ranges::count_if(entries, [](const Entry& entry) { return entry.type != 0; }));
}

} // namespace vexilo::testing
