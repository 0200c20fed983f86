// The whole program under Wine against a bare Wine process that opens one window and idles
// (bench/bare_window), each in a Wine prefix of its own with its own wineserver, so that each pair
// (process and server) is measured alone: the time from the start until the program's tray window
// exists and both of its windows are shown (the bare one: its window; the median of five starts, taken in
// turn with the other side's), the private memory right after
// start and after an idle time, and, over the second half of that idle time (at most its last minute),
// the CPU time of the process and of its wineserver, their share of a core together, and the wake-ups a
// second of the process's threads (their context switches), with every poller of the program running.
// The program's threads are listed too, one CPU and one wake-up figure each, by start order (Linux task
// ids; Wine's own threads are among them, and all carry the exe's name). Then each thread that woke is
// paused in turn (SuspendThread) for a quarter of the CPU window, at most 15 s, in blocks of a second
// between blocks of its running, and what the pair and the wineserver spend less while it is paused than
// while it runs is that thread's share, the wineserver's work for its calls included. A paused thread also stops what
// it makes other threads do (the UI thread's work for its posts), and a paused UI thread can make others spend more, so
// the shares are a guide, not a sum.
//
// Then two states at rest, each on both sides with Wine's notepad in front (the bare side's floors carry
// notepad's own cost too): "dot_in_field", notepad's text field focused, the program showing its dot;
// and "panel_with_translation", after typing a few words, the program showing the panel with the
// answer of a local chat server (the program's settings name it as the AI endpoint). Each is measured,
// as the idle state, over a CPU window that starts 2 s after the last input.
//
//   program_win32_bench [IDLE_SECONDS]    default 60; VEXILO_BENCH_IDLE_SECONDS does the same
//
// VEXILO_BENCH_PROGRAM (a Unix path) measures another build of the program instead of this build's, to
// compare two builds back to back.
//
// The wineserver does the work of many calls (key states, the cursor, window queries, messages), so an
// idle cost is the pair's. Under Wine each call to the server is a context switch too, so the wake-ups
// count those calls as well as the sleeps' ends. This program starts each side as itself in "--measure"
// mode inside that side's prefix (through tools/wine-run, from a Unix shell) and reports their figures
// with the bare window's as the floors. The prefixes (build/cross/bench-wine-program and -bare) are made
// on the first run. The program holds the single-instance guard's port, 127.0.0.1:39741: it must be free.

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.h"
// The benchmarks link only the program's library: the test server is compiled in here.
#include "tests/support/http_test_server_win32.cpp"
#include "tests/support/process_resources_win32.h"
#include "tests/support/temp_folder_win32.h"
#include "tests/support/vexilo_program_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace {

using namespace std::chrono_literals;
using vexilo::testing::ChildProgram;
using vexilo::testing::UnixProcess;
using vexilo::testing::UnixTask;
using vexilo::testing::wait_until;

constexpr std::chrono::milliseconds start_limit = 120s;
// Starts of each side before the full run, taken in turn with the other side's.
constexpr int start_rounds = 4;
// After a killed process Wine's next OleInitialize in that prefix waits about 2 s (COM's service learns of
// the end late; a user's restart after a crash pays it once): the program's next start waits this long.
constexpr auto after_killed_program = 3s;
constexpr std::chrono::seconds longest_cpu_window = 60s;
constexpr std::chrono::seconds prefix_limit = 300s;
constexpr long default_idle_seconds = 60;
constexpr std::chrono::seconds longest_pause = 15s;

std::chrono::seconds idle_time(const char* text)
{
    const long seconds = text ? std::strtol(text, nullptr, 10) : default_idle_seconds;
    return std::chrono::seconds(std::max(seconds, 2L));
}

// The CPU window: the second half of the idle time, at most its last minute.
std::chrono::seconds cpu_window(std::chrono::seconds idle) { return std::min(idle / 2, longest_cpu_window); }

std::string seconds_text(std::chrono::seconds time) { return std::to_string(time.count()) + "s"; }

// How long a rest state is left without input before its CPU window starts.
constexpr auto rest_settle = 2s;
constexpr std::chrono::milliseconds state_limit = 30s;

// ---- one side, in its own prefix ------------------------------------------------------------------

bool bare_ready(const ChildProgram& bare)
{
    const HWND window = bare.window(L"BareWindow");
    return window != nullptr && IsWindowVisible(window);
}

// Counters of the process and its wineserver at one moment.
struct Counters {
    double process_cpu_ms = 0, server_cpu_ms = 0;
    std::vector<UnixTask> tasks;
};

Counters counters_of(const UnixProcess& process, const UnixProcess& server)
{
    return { process.cpu_ms(), server.cpu_ms(), process.tasks() };
}

// The wake-ups between two looks, thread by thread: a thread made in between counts from its start. A
// thread that ended in between took its count with it (the difference of two sums would subtract its
// whole life's wake-ups), so it is left out and only counted.
struct Wakeups {
    double total = 0;
    std::size_t ended_threads = 0;
};

Wakeups wakeups_between(const Counters& before, const Counters& after)
{
    Wakeups wakeups;
    for (const UnixTask& task : after.tasks) {
        const auto earlier = std::ranges::find(before.tasks, task.id, &UnixTask::id);
        wakeups.total += task.context_switches - (earlier == before.tasks.end() ? 0 : earlier->context_switches);
    }
    for (const UnixTask& task : before.tasks) {
        if (std::ranges::find(after.tasks, task.id, &UnixTask::id) == after.tasks.end())
            ++wakeups.ended_threads;
    }
    return wakeups;
}

// The wake-ups a second of a window, named `name`, and how many threads ended in it.
void report_wakeups(const std::string& name, const Counters& before, const Counters& after, double seconds)
{
    const Wakeups wakeups = wakeups_between(before, after);
    bench::report(name, wakeups.total / seconds, "per_second");
    if (wakeups.ended_threads != 0)
        bench::note("%s: %zu threads ended in the window, their wake-ups not counted", name.c_str(),
                    wakeups.ended_threads);
}

// The Windows threads of a process.
std::vector<DWORD> windows_threads_of(DWORD process_id)
{
    std::vector<DWORD> threads;
    vexilo::UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE)
        return threads;
    THREADENTRY32 entry {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry))
        if (entry.th32OwnerProcessID == process_id)
            threads.push_back(entry.th32ThreadID);
    return threads;
}

// The Linux task behind a Windows thread of another process. Wine reads a thread's times from that
// task's /proc stat, so the one task whose CPU time equals the thread's is it (looked at again when a
// clock tick falls between the two readings or two tasks have the same time).
std::optional<long> unix_task_of(HANDLE thread, const UnixProcess& unix)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        FILETIME created {}, exited {}, kernel {}, user {};
        if (!GetThreadTimes(thread, &created, &exited, &kernel, &user))
            return std::nullopt;
        const auto value = [](FILETIME time) {
            return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        };
        const double thread_ms = double((value(kernel) + value(user)) / 10000);
        const std::vector<UnixTask> tasks = unix.tasks();
        const auto same = [&](const UnixTask& task) { return task.cpu_ms == thread_ms; };
        if (std::ranges::count_if(tasks, same) == 1)
            return std::ranges::find_if(tasks, same)->id;
        std::this_thread::sleep_for(3ms);
    }
    return std::nullopt;
}

// The run times of the process's and the wineserver's threads at one moment, to the nanosecond: blocks
// of a second are too short for the clock ticks of cpu_ms.
struct PairCpu {
    double process_ms = 0, server_ms = 0;
};

PairCpu pair_cpu_of(const UnixProcess& unix, const UnixProcess& server)
{
    return { unix.run_time_ms(), server.run_time_ms() };
}

// What the pair and the wineserver spend over some blocks of time, summed.
struct PairSpend {
    double pair_ms = 0, server_ms = 0, elapsed_ms = 0;

    double pair_percent() const { return elapsed_ms > 0 ? 100 * pair_ms / elapsed_ms : 0; }
    double server_percent() const { return elapsed_ms > 0 ? 100 * server_ms / elapsed_ms : 0; }
};

// Adds what the pair spends over `time` to `spend`, `at_start` run first.
template <typename AtStart>
void add_spend(PairSpend& spend, const UnixProcess& unix, const UnixProcess& server, std::chrono::milliseconds time,
               AtStart&& at_start)
{
    const PairCpu before = pair_cpu_of(unix, server);
    const auto start = std::chrono::steady_clock::now();
    at_start();
    std::this_thread::sleep_until(start + time);
    const PairCpu after = pair_cpu_of(unix, server);
    spend.elapsed_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    spend.server_ms += after.server_ms - before.server_ms;
    spend.pair_ms += after.process_ms - before.process_ms + after.server_ms - before.server_ms;
}

// Each busy thread's share of the pair's CPU and of the wineserver's: what they spend less while it is
// paused (SuspendThread) than while it runs, `time` of each. The two alternate in blocks of a second, so
// that a change in the machine's load (other work on it) falls on both alike; a short settle after each
// resume, not counted, lets the backlog of a paused thread clear. `busy` names the Linux tasks.
void report_paused_threads(const ChildProgram& program, const UnixProcess& unix, const UnixProcess& server,
                           const std::vector<std::pair<long, std::string>>& busy, std::chrono::seconds time)
{
    constexpr std::chrono::milliseconds block = 1s;
    constexpr std::chrono::milliseconds settle = 200ms;
    const long blocks = std::max<long>(1, std::chrono::milliseconds(time) / block);
    for (const DWORD thread_id : windows_threads_of(program.id())) {
        vexilo::UniqueKernelHandle thread(
            OpenThread(THREAD_SUSPEND_RESUME | THREAD_QUERY_LIMITED_INFORMATION, FALSE, thread_id));
        if (!thread)
            continue;
        const std::optional<long> task = unix_task_of(thread.get(), unix);
        const auto named = std::ranges::find_if(busy, [&](const auto& entry) { return task == entry.first; });
        if (named == busy.end())
            continue;
        PairSpend running, paused;
        bool suspended = true;
        for (long round = 0; round < blocks && suspended; ++round) {
            add_spend(running, unix, server, block, [] {});
            add_spend(paused, unix, server, block,
                      [&] { suspended = SuspendThread(thread.get()) != static_cast<DWORD>(-1); });
            if (suspended)
                ResumeThread(thread.get());
            std::this_thread::sleep_for(settle);
        }
        if (!suspended)
            continue;
        bench::report(named->second + "_share_of_pair_cpu", running.pair_percent() - paused.pair_percent(),
                      "percent_of_a_core");
        bench::report(named->second + "_share_of_wineserver_cpu", running.server_percent() - paused.server_percent(),
                      "percent_of_a_core");
    }
}

// The pair's figures over one CPU window of a rest state, named "<prefix><state>_...".
bool report_rest_window(const std::string& prefix, const std::string& state, const UnixProcess& unix,
                        const UnixProcess& server, std::chrono::seconds window)
{
    const Counters before = counters_of(unix, server);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const Counters after = counters_of(unix, server);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string name = prefix + state;
    const std::string over = "_over_" + seconds_text(window);
    const double process_ms = after.process_cpu_ms - before.process_cpu_ms;
    const double server_ms = after.server_cpu_ms - before.server_cpu_ms;
    bench::report(name + "_process_cpu_time" + over, process_ms, "ms");
    bench::report(name + "_wineserver_cpu_time" + over, server_ms, "ms");
    bench::report(name + "_process_and_wineserver_cpu" + over, 100 * (process_ms + server_ms) / (seconds * 1000),
                  "percent_of_a_core");
    report_wakeups(name + "_wakeups_per_second", before, after, seconds);
    // The threads that woke, by their place in the start order, as in the idle state.
    for (std::size_t place = 0; place < after.tasks.size(); ++place) {
        const UnixTask& task = after.tasks[place];
        const auto earlier = std::ranges::find(before.tasks, task.id, &UnixTask::id);
        const double woken = task.context_switches - (earlier == before.tasks.end() ? 0 : earlier->context_switches);
        if (woken == 0)
            continue;
        bench::report(name + "_thread_" + std::to_string(place + 1) + "_wakeups_per_second", woken / seconds,
                      "per_second");
    }
    return true;
}

// Real keys through the X server to the window, which the program's hook sees as typed.
bool type_into(HWND window, const std::string& keys)
{
    return vexilo::testing::xdotool_to_window(window, "type --delay 60 '" + keys + "'");
}

// The overlay's width in physical pixels; 0 while it is hidden.
int overlay_width(const ChildProgram& program)
{
    const HWND overlay = vexilo::testing::program_overlay(program);
    if (overlay == nullptr || !IsWindowVisible(overlay))
        return 0;
    const RECT rect = vexilo::testing::window_rect_of(overlay);
    return rect.right - rect.left;
}

// The two rest states on one side: notepad in front with its field focused, then after typing. The
// program side waits for its dot and its panel (`program` is null on the bare side).
bool measure_rest_states(const std::string& prefix, const ChildProgram* program,
                         const vexilo::testing::HttpTestServer* server_of_answers, const UnixProcess& unix,
                         const UnixProcess& server, std::chrono::seconds window)
{
    std::optional<vexilo::testing::Notepad> notepad = vexilo::testing::start_notepad(state_limit);
    if (!notepad) {
        bench::note("notepad did not start");
        return false;
    }
    SetForegroundWindow(notepad->window);
    if (!wait_until([&] { return GetForegroundWindow() == notepad->window; }, state_limit)) {
        bench::note("notepad did not come to the front");
        return false;
    }
    const auto dot_shown = [&] {
        const int width = overlay_width(*program);
        return width > 0 && width <= 40;
    };
    if (program && !wait_until(dot_shown, state_limit)) {
        bench::note("the program showed no dot in notepad's field (overlay width %d)", overlay_width(*program));
        return false;
    }
    std::this_thread::sleep_for(rest_settle);
    report_rest_window(prefix, "dot_in_field", unix, server, window);

    if (!type_into(notepad->window, "good morning")) {
        bench::note("xdotool could not type into notepad");
        return false;
    }
    if (program) {
        const bool answered = wait_until(
            [&] { return server_of_answers->request_count() > 0 && overlay_width(*program) >= 400; }, state_limit);
        if (!answered) {
            bench::note("the program showed no panel with the answer (overlay width %d, %zu requests)",
                        overlay_width(*program), server_of_answers->request_count());
            return false;
        }
    }
    std::this_thread::sleep_for(rest_settle);
    report_rest_window(prefix, "panel_with_translation", unix, server, window);
    return true;
}

const char* start_figure(bool program_side)
{
    return program_side ? "start_to_tray_and_windows" : "bare_start_to_window";
}

// One side in its own prefix: starts the program (a copy in a folder of its own, without a settings
// file: the defaults) or the bare window, waits for it, idles and prints its figures, the bare side's
// names with "bare_" before them. `server_id` is the Linux id of this prefix's wineserver. With
// `start_only` it prints the start figure alone and ends the process it started.
int measure(bool program_side, std::chrono::seconds idle, long server_id, bool start_only)
{
    const std::string prefix = program_side ? "" : "bare_";
    vexilo::testing::TempFolder folder { L"vexilo-bench-" };
    std::filesystem::path exe = vexilo::testing::build_tree_path(BARE_WINDOW_PATH);
    if (program_side) {
        exe = folder.path() / L"Vexilo.exe";
        const char* other = std::getenv("VEXILO_BENCH_PROGRAM");
        std::filesystem::copy_file(vexilo::testing::build_tree_path(other && *other ? other : VEXILO_PROGRAM_PATH),
                                   exe);
    }
    // The program's AI endpoint, for the panel's answer at rest; set up before its start.
    std::optional<vexilo::testing::HttpTestServer> answers;
    if (program_side) {
        answers.emplace();
        answers->set_default(vexilo::testing::CannedReply::json(vexilo::testing::chat_answer("guten Morgen")));
        const std::string settings = "{\"translation_provider_index\": 1, \"ai_base_url\": \"" + answers->base_url() +
            "/v1\", \"ai_api_key\": \"bench-key\"}";
        vexilo::testing::write_bytes(folder.file(), settings);
    }
    const std::optional<UnixProcess> server = UnixProcess::of_id(server_id);
    if (!server) {
        bench::note("the wineserver %ld of this prefix is not running", server_id);
        return 1;
    }

    // The prefix's desktop process starts with the first window of the session: not in the start-up.
    GetDesktopWindow();
    const auto begin = std::chrono::steady_clock::now();
    std::optional<ChildProgram> process = ChildProgram::start(exe);
    if (!process) {
        bench::note("could not start %ls", exe.c_str());
        return 1;
    }
    const bool ready = wait_until(
        [&] { return program_side ? vexilo::testing::program_started(*process) : bare_ready(*process); }, start_limit);
    if (!ready) {
        bench::note("%ls: not ready within %lld s", exe.c_str(), static_cast<long long>(start_limit.count() / 1000));
        return 1;
    }
    const double ready_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    if (start_only) {
        bench::report(start_figure(program_side), ready_ms, "ms");
        return 0;
    }
    const auto idle_start = std::chrono::steady_clock::now();
    const std::optional<UnixProcess> unix = UnixProcess::of(exe);
    if (!unix) {
        bench::note("the Linux process behind %ls was not found", exe.c_str());
        return 1;
    }
    bench::report(start_figure(program_side), ready_ms, "ms");
    bench::report(prefix + "private_bytes_after_start", unix->private_bytes(), "bytes");

    const std::chrono::seconds window = cpu_window(idle);
    std::this_thread::sleep_until(idle_start + idle - window);
    const Counters before = counters_of(*unix, *server);
    const auto window_start = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(idle_start + idle);
    const Counters after = counters_of(*unix, *server);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - window_start).count();
    if (!process->running()) {
        bench::note("%ls ended while idle", exe.c_str());
        return 1;
    }

    const std::string over = "_over_" + seconds_text(window) + "_idle";
    const double process_ms = after.process_cpu_ms - before.process_cpu_ms;
    const double server_ms = after.server_cpu_ms - before.server_cpu_ms;
    bench::report(prefix + "process_cpu_time" + over, process_ms, "ms");
    bench::report(prefix + "wineserver_cpu_time" + over, server_ms, "ms");
    const double pair_percent = 100 * (process_ms + server_ms) / (seconds * 1000);
    bench::report(prefix + "process_and_wineserver_cpu" + over, pair_percent, "percent_of_a_core");
    report_wakeups(prefix + "wakeups_per_second_idle", before, after, seconds);
    bench::report(prefix + "private_bytes_after_" + seconds_text(idle) + "_idle", unix->private_bytes(), "bytes");

    // The program's threads that woke in the window, by their place in the start order.
    if (program_side) {
        std::vector<std::pair<long, std::string>> busy;
        for (std::size_t place = 0; place < after.tasks.size(); ++place) {
            const UnixTask& task = after.tasks[place];
            const auto earlier = std::ranges::find(before.tasks, task.id, &UnixTask::id);
            if (earlier == before.tasks.end())
                continue;
            const double woken = task.context_switches - earlier->context_switches;
            if (woken == 0)
                continue;
            const std::string name = "thread_" + std::to_string(place + 1);
            bench::report(name + "_cpu_time" + over, task.cpu_ms - earlier->cpu_ms, "ms");
            bench::report(name + "_wakeups_per_second_idle", woken / seconds, "per_second");
            busy.emplace_back(task.id, name);
        }
        report_paused_threads(*process, *unix, *server, busy, std::min(window / 4, longest_pause));
        if (!process->running()) {
            bench::note("the program ended while its threads were paused");
            return 1;
        }
    }
    if (!measure_rest_states(prefix, program_side ? &*process : nullptr, answers ? &*answers : nullptr, *unix, *server,
                             window))
        return 1;
    if (!process->running()) {
        bench::note("%ls ended at rest", exe.c_str());
        return 1;
    }
    return 0;
}

// ---- both sides, from the bench's own prefix -------------------------------------------------------

std::string quoted(const std::string& text) { return "'" + text + "'"; }

struct Side {
    const char* name; // "program" or "bare"
    std::string state, output, errors, status;
};

bool prepare_prefix(const Side& side)
{
    const std::string wine_run = quoted(std::string(VEXILO_SOURCE_DIR) + "/tools/wine-run");
    return vexilo::testing::run_unix_shell(wine_run + " " + quoted(side.state) + " --stop && " + wine_run + " " +
                                               quoted(side.state) + " --init </dev/null >/dev/null 2>&1",
                                           prefix_limit);
}

// This program in the side's prefix in "--measure" mode (`mode` is "--measure" or "--start"), its figures
// to the side's output file and its exit code to its status file.
std::string measure_command(const Side& side, const std::string& self, const std::string& mode,
                            std::chrono::seconds idle)
{
    const std::string wine_run = quoted(std::string(VEXILO_SOURCE_DIR) + "/tools/wine-run");
    const std::string command = wine_run + " " + quoted(side.state) + " " + quoted(self) + " " + mode + " " +
        side.name + " " + std::to_string(idle.count()) + " $(cat " + quoted(side.state + "/server.pid") + ")";
    return "rm -f " + quoted(side.status) + "; (" + command + " >" + quoted(side.output) + " 2>" + quoted(side.errors) +
        " </dev/null; echo $? >" + quoted(side.status) + ") </dev/null >/dev/null 2>&1";
}

// Starts the full measure of a side in the background.
bool launch(const Side& side, const std::string& self, std::chrono::seconds idle)
{
    return vexilo::testing::run_unix_shell(measure_command(side, self, "--measure", idle) + " &");
}

std::filesystem::path windows_path(const std::string& unix_path) { return vexilo::testing::build_tree_path(unix_path); }

std::optional<int> status_of(const Side& side)
{
    const std::string text = vexilo::testing::read_bytes(windows_path(side.status));
    if (text.empty() || text.back() != '\n')
        return std::nullopt;
    return std::atoi(text.c_str());
}

// The figure lines of a side's output: name, then the line's other fields.
std::vector<std::pair<std::string, std::string>> figures_of(const Side& side)
{
    std::vector<std::pair<std::string, std::string>> figures;
    const std::string text = vexilo::testing::read_bytes(windows_path(side.output));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.starts_with("figure\t"))
            continue;
        const std::size_t name_end = line.find('\t', 7);
        figures.emplace_back(line.substr(7, name_end - 7), line.substr(name_end));
    }
    return figures;
}

void pass_notes_on(const Side& side)
{
    const std::string notes = vexilo::testing::read_bytes(windows_path(side.errors));
    if (!notes.empty())
        std::fprintf(stderr, "%s side: %s%s", side.name, notes.c_str(), notes.ends_with('\n') ? "" : "\n");
}

// One start of a side on its own, in the foreground: its time in ms, or none after a note.
std::optional<double> start_once(const Side& side, const std::string& self, bool program_side)
{
    if (!vexilo::testing::run_unix_shell(measure_command(side, self, "--start", 0s), start_limit + 60s) ||
        status_of(side).value_or(1) != 0) {
        pass_notes_on(side);
        return std::nullopt;
    }
    for (const auto& [name, rest] : figures_of(side))
        if (name == start_figure(program_side))
            return std::strtod(rest.c_str() + 1, nullptr);
    return std::nullopt;
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

int compare(std::chrono::seconds idle)
{
    if (!vexilo::testing::loopback_port_free(vexilo::testing::single_instance_port)) {
        bench::note("127.0.0.1:39741 is taken: end the Vexilo (or other program) holding it");
        return 1;
    }
    wchar_t self_path[MAX_PATH] {};
    GetModuleFileNameW(nullptr, self_path, MAX_PATH);
    const std::string self = vexilo::testing::unix_path_of(self_path);
    const std::string build = VEXILO_BUILD_DIR;
    std::vector<Side> sides;
    for (const char* name : { "program", "bare" }) {
        const std::string state = build + "/bench-wine-" + name;
        sides.push_back({ name, state, state + "/figures.txt", state + "/notes.txt", state + "/status.txt" });
    }

    bench::note("preparing a Wine prefix for each side (the first run makes them)");
    for (const Side& side : sides)
        if (!prepare_prefix(side)) {
            bench::note("the prefix %s could not be prepared", side.state.c_str());
            return 1;
        }
    // The starts alternate between the sides, so that both meet the machine as it is; each side's start
    // figure is the median of these and the full run's own.
    std::vector<double> starts[2];
    for (int round = 0; round < start_rounds; ++round)
        for (std::size_t side = 0; side < sides.size(); ++side) {
            const std::optional<double> taken = start_once(sides[side], self, side == 0);
            if (!taken) {
                bench::note("the %s side could not be started", sides[side].name);
                return 1;
            }
            starts[side].push_back(*taken);
            if (side == 0)
                std::this_thread::sleep_for(after_killed_program);
        }
    bench::note("idling %lld s, CPU over the last %lld s", static_cast<long long>(idle.count()),
                static_cast<long long>(cpu_window(idle).count()));
    // One start at a time, so neither start-up slows the other: the bare side once the program is ready.
    int code = 0;
    if (!launch(sides[0], self, idle) ||
        !wait_until([&] { return !figures_of(sides[0]).empty() || status_of(sides[0]); }, start_limit + 30s) ||
        !launch(sides[1], self, idle)) {
        bench::note("a side could not be started");
        code = 1;
    }
    // Then the busy threads' pauses.
    const std::chrono::milliseconds limit = start_limit * 2 + idle + 300s;
    for (const Side& side : sides) {
        if (code == 0 && !wait_until([&] { return status_of(side).has_value(); }, limit)) {
            bench::note("the %s side did not end", side.name);
            code = 1;
        }
        if (status_of(side).value_or(0) != 0) {
            bench::note("the %s side failed", side.name);
            code = 1;
        }
        pass_notes_on(side);
    }
    const std::string wine_run = quoted(std::string(VEXILO_SOURCE_DIR) + "/tools/wine-run");
    for (const Side& side : sides)
        vexilo::testing::run_unix_shell(wine_run + " " + quoted(side.state) + " --stop");
    if (code != 0)
        return code;

    // Every figure of the program with the bare window's of the same name as its floor.
    // The start figures become the medians of all of a side's starts.
    std::vector<std::vector<std::pair<std::string, std::string>>> figures;
    for (std::size_t side = 0; side < sides.size(); ++side) {
        figures.push_back(figures_of(sides[side]));
        std::string each;
        for (auto& [name, rest] : figures.back()) {
            if (name != start_figure(side == 0))
                continue;
            starts[side].push_back(std::strtod(rest.c_str() + 1, nullptr));
            char value[64];
            std::snprintf(value, sizeof value, "\t%.3f\tms", median(starts[side]));
            rest = value;
        }
        for (const double start : starts[side])
            each += " " + std::to_string(std::lround(start));
        bench::note("%s side's starts (ms):%s", sides[side].name, each.c_str());
    }
    std::map<std::string, std::string> bare;
    for (const auto& [name, rest] : figures[1])
        bare[name] = rest;
    for (const auto& [name, rest] : figures[0]) {
        const std::string floor = name == start_figure(true) ? start_figure(false) : "bare_" + name;
        std::printf("figure\t%s%s%s\n", name.c_str(), rest.c_str(), bare.contains(floor) ? ("\t" + floor).c_str() : "");
    }
    for (const auto& [name, rest] : figures[1])
        std::printf("figure\t%s%s\n", name.c_str(), rest.c_str());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && (std::string(argv[1]) == "--measure" || std::string(argv[1]) == "--start"))
        return measure(std::string(argv[2]) == "program", idle_time(argv[3]), std::strtol(argv[4], nullptr, 10),
                       std::string(argv[1]) == "--start");
    return compare(idle_time(argc > 1 ? argv[1] : std::getenv("VEXILO_BENCH_IDLE_SECONDS")));
}
