// The whole program under Wine, side by side with a bare Wine process that opens one window and idles
// (bench/bare_window), both started in the same run: the time from the start until the program's tray
// window exists and both of its windows are shown (the bare one: its window), the private memory right
// after start and after an idle time, and the CPU time over the last minute of that idle time, with
// every poller of the program running.
//
//   program_win32_bench [IDLE_SECONDS]    default 300; VEXILO_BENCH_IDLE_SECONDS does the same
//
// The program holds the single-instance guard's port, 127.0.0.1:39741: it must be free.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <optional>
#include <string>
#include <thread>

#include "bench/bench_report.h"
#include "tests/support/temp_folder_win32.h"
#include "tests/support/vexilo_program_win32.h"

namespace {

using namespace std::chrono_literals;
using vexilo::testing::ChildProgram;
using vexilo::testing::wait_until;

constexpr std::chrono::milliseconds start_limit = 120s;
constexpr std::chrono::seconds cpu_window = 60s;

std::chrono::seconds idle_time(int argc, char** argv)
{
    const char* text = argc > 1 ? argv[1] : std::getenv("VEXILO_BENCH_IDLE_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 300;
    return std::chrono::seconds(std::max(seconds, 1L));
}

// A started process and how long it took to be ready.
struct Started {
    std::optional<ChildProgram> process;
    double ready_ms = 0;
};

template <typename Ready>
std::optional<Started> start_and_wait(const std::filesystem::path& exe, Ready&& ready, const char* what)
{
    Started started;
    const auto begin = std::chrono::steady_clock::now();
    started.process = ChildProgram::start(exe);
    if (!started.process) {
        bench::note("%s: could not start %ls", what, exe.c_str());
        return std::nullopt;
    }
    if (!wait_until([&] { return ready(*started.process); }, start_limit)) {
        bench::note("%s: not ready within %lld s", what, static_cast<long long>(start_limit.count() / 1000));
        return std::nullopt;
    }
    started.ready_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return started;
}

bool bare_ready(const ChildProgram& bare)
{
    const HWND window = bare.window(L"BareWindow");
    return window != nullptr && IsWindowVisible(window);
}

// Wine answers neither the memory counters nor the times of another process, so both come from the
// Linux process behind it, through Wine's view of /proc (drive Z: is the Unix root): the one whose
// command line is the exe's Windows path.
class UnixProcess {
public:
    static std::optional<UnixProcess> of(const std::filesystem::path& exe)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(L"Z:\\proc", error)) {
            const std::wstring name = entry.path().filename().wstring();
            if (name.empty() || !std::all_of(name.begin(), name.end(), iswdigit))
                continue;
            const std::string line = read(entry.path() / L"cmdline");
            const std::string first = line.substr(0, line.find('\0'));
            if (lstrcmpiW(std::wstring(first.begin(), first.end()).c_str(), exe.wstring().c_str()) == 0)
                return UnixProcess(entry.path());
        }
        return std::nullopt;
    }

    // Resident anonymous memory: the pages of its own the process uses (RssAnon).
    double private_bytes() const
    {
        const std::string status = read(m_folder / L"status");
        const std::size_t at = status.find("RssAnon:");
        return at == std::string::npos ? 0 : std::strtod(status.c_str() + at + 8, nullptr) * 1024;
    }

    // User plus system time of all its threads: fields 14 and 15 of stat, in clock ticks of 10 ms. The
    // fields after the command name in parentheses start with the third.
    double cpu_ms() const
    {
        const std::string stat = read(m_folder / L"stat");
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

private:
    explicit UnixProcess(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    if (!vexilo::testing::loopback_port_free(vexilo::testing::single_instance_port)) {
        bench::note("127.0.0.1:39741 is taken: end the Vexilo (or other program) holding it");
        return 1;
    }
    const std::chrono::seconds idle = idle_time(argc, argv);
    const std::chrono::seconds measured_cpu = std::min(idle, cpu_window);

    // The program runs from a folder of its own without a settings file: the defaults.
    vexilo::testing::TempFolder folder { L"vexilo-bench-" };
    const std::filesystem::path exe = folder.path() / L"Vexilo.exe";
    std::filesystem::copy_file(vexilo::testing::build_tree_path(VEXILO_PROGRAM_PATH), exe);

    const std::filesystem::path bare_exe = vexilo::testing::build_tree_path(BARE_WINDOW_PATH);
    std::optional<Started> program = start_and_wait(exe, vexilo::testing::program_started, "Vexilo.exe");
    std::optional<Started> bare = start_and_wait(bare_exe, bare_ready, "bare window");
    if (!program || !bare)
        return 1;
    const std::optional<UnixProcess> program_unix = UnixProcess::of(exe);
    const std::optional<UnixProcess> bare_unix = UnixProcess::of(bare_exe);
    if (!program_unix || !bare_unix) {
        bench::note("the Linux processes behind the two were not found");
        return 1;
    }
    const auto idle_start = std::chrono::steady_clock::now();
    bench::report("start_to_tray_and_windows", program->ready_ms, "ms", "bare_start_to_window");
    bench::report("bare_start_to_window", bare->ready_ms, "ms");
    bench::report("private_bytes_after_start", program_unix->private_bytes(), "bytes",
                  "bare_private_bytes_after_start");
    bench::report("bare_private_bytes_after_start", bare_unix->private_bytes(), "bytes");

    bench::note("idling %lld s (CPU time over the last %lld s)", static_cast<long long>(idle.count()),
                static_cast<long long>(measured_cpu.count()));
    std::this_thread::sleep_until(idle_start + idle - measured_cpu);
    const double program_cpu = program_unix->cpu_ms(), bare_cpu = bare_unix->cpu_ms();
    std::this_thread::sleep_until(idle_start + idle);
    if (!program->process->running() || !bare->process->running()) {
        bench::note("a process ended while idle");
        return 1;
    }
    const std::string cpu_name = "cpu_time_over_" + std::to_string(measured_cpu.count()) + "s_idle";
    bench::report(cpu_name, program_unix->cpu_ms() - program_cpu, "ms", "bare_" + cpu_name);
    bench::report("bare_" + cpu_name, bare_unix->cpu_ms() - bare_cpu, "ms");
    const std::string memory_name = "private_bytes_after_" + std::to_string(idle.count()) + "s_idle";
    bench::report(memory_name, program_unix->private_bytes(), "bytes", "bare_" + memory_name);
    bench::report("bare_" + memory_name, bare_unix->private_bytes(), "bytes");
    return 0;
}
