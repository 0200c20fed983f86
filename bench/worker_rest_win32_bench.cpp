// The resting worker on a busy desktop under Wine: the worker and its background threads as start_worker
// starts them, with the real input hooks, the real overlay window and event loop, the clipboard engine
// over an EDIT in front and the Google translator talking to a local server. A drag shows the panel; once
// the user has rested past the worker's input grace, three windows of the same length are measured:
//
// - "rest": nothing happens; the worker wakes only at its heartbeat and its parts' deadlines;
// - "storm_in_front": a helper thread makes 1,000 reports a second of the caret moving in the window in
//   front (a console printing a build log), along the path the WinEvent hooks' procedure takes;
// - "storm_elsewhere": the same rate of a window of another thread moving (a window dragged on another
//   monitor, an animation).
//
// For each: the worker's cycles a second (counted by a UI Automation client of our own that answers
// nothing: each cycle asks it once whether the focus takes typing) and the CPU of the process and of its
// wineserver in percent of a core, with the cycle's own rate (one every 80 ms) as the storms' goal. The
// helper thread's steps cost something of their own (a sleep is a wineserver call under Wine): "steps_alone"
// runs them without reports, the floor of the storms' CPU. The reports' own cost (the hooks' procedure) is
// in the process's CPU and is given alone as the helper thread's.
//
//   worker_rest_win32_bench [WINDOW_SECONDS]    default 10
//
// The window in front is one of this process (on a thread of its own), so the WinEvent hooks are
// installed as the tests install them, hearing their own process. Run through tools/bench; the
// wineserver's CPU comes from the prefix's server.pid beside the build's Wine state (build/cross/wine),
// and is left out, with a note, when that cannot be read.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "bench/bench_report.h"
#include "bench/cpu_time_win32.h"
#include "src/app/threads/start_worker.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "src/hotkey/window_events_win32.h"
#include "src/overlay_window/overlay_window_ops_win32.h"
#include "src/text_capture/uia_capture_engine.h"
// The benchmarks link only the program's library: the test server is compiled in here.
#include "tests/support/http_test_server_win32.cpp"
#include "tests/support/process_resources_win32.h"
#include "tests/support/sentence_window_win32.h"
#include "tests/support/silent_uia_queries.h"
#include "tests/support/ui_loop_script_win32.h"
#include "tests/win32/test_window.h"
#include "toolkit/win32/backend.h"

namespace {

using namespace std::chrono_literals;
using namespace vexilo;
using bench::process_cpu_ms;
using bench::thread_cpu_ms;
using testing::eventually;
using testing::on_ui;
using Clock = std::chrono::steady_clock;

constexpr int reports_per_second = 1000;
// The user's last input is this old when the first window starts: past the worker's input grace.
constexpr auto settle = 2s;

// Counts the worker's cycles: each asks once whether the focus takes typing. Answers nothing else, so the
// clipboard engine captures the drag as it does where there is no UI Automation client (under Wine).
class CycleCountingQueries final : public testing::SilentUiaQueries {
public:
    explicit CycleCountingQueries(std::shared_ptr<std::atomic<std::uint64_t>> cycles) : m_cycles(std::move(cycles)) {}

    Result<bool> focus_accepts_typing() override
    {
        m_cycles->fetch_add(1, std::memory_order_relaxed);
        return false;
    }

private:
    std::shared_ptr<std::atomic<std::uint64_t>> m_cycles;
};

// This prefix's wineserver: its pid is in server.pid of the build's Wine state, beside this program.
std::optional<testing::UnixProcess> prefix_wineserver()
{
    wchar_t path[MAX_PATH] {};
    if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0)
        return std::nullopt;
    const std::filesystem::path pid_file = std::filesystem::path(path).parent_path() / L"wine" / L"server.pid";
    const std::string pid = testing::read_small_file(pid_file);
    return testing::UnixProcess::of_id(std::strtol(pid.c_str(), nullptr, 10));
}

// One report of a change on screen as the WinEvent hooks' procedure gets it.
enum class StormKind : std::uint8_t { none, in_front, elsewhere };

void report_change(StormKind kind, HWND front, DWORD front_thread)
{
    static const HWND elsewhere = GetDesktopWindow();
    static const DWORD elsewhere_thread = GetWindowThreadProcessId(elsewhere, nullptr);
    if (kind == StormKind::in_front)
        report_window_event({ EVENT_OBJECT_LOCATIONCHANGE, reinterpret_cast<WindowHandle>(front), OBJID_CARET,
                              CHILDID_SELF, front_thread });
    else if (kind == StormKind::elsewhere)
        report_window_event({ EVENT_OBJECT_LOCATIONCHANGE, reinterpret_cast<WindowHandle>(elsewhere), OBJID_WINDOW,
                              CHILDID_SELF, elsewhere_thread });
}

// Makes `reports_per_second` reports a second until told to stop, in steps of a millisecond (none for
// StormKind::none: its steps alone, whose sleeps cost the process and the wineserver too).
class Storm {
public:
    Storm(StormKind kind, HWND front)
        : m_kind(kind), m_front(front), m_front_thread(GetWindowThreadProcessId(front, nullptr))
    {
        std::promise<HANDLE> started;
        std::future<HANDLE> handle = started.get_future();
        m_thread = std::thread([this, &started] {
            HANDLE self = nullptr;
            DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
            started.set_value(self);
            run();
        });
        m_handle = handle.get();
    }
    ~Storm()
    {
        m_stop = true;
        m_thread.join();
        CloseHandle(m_handle);
    }
    Storm(const Storm&) = delete;
    Storm& operator=(const Storm&) = delete;

    double cpu_ms() const { return thread_cpu_ms(m_handle); }
    std::uint64_t reports() const { return m_reports.load(); }

private:
    void run()
    {
        const Clock::time_point start = Clock::now();
        std::uint64_t made = 0;
        while (!m_stop) {
            const auto due = static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count() *
                reports_per_second / 1000000);
            for (; made < due; ++made)
                report_change(m_kind, m_front, m_front_thread);
            if (m_kind != StormKind::none)
                m_reports = made;
            std::this_thread::sleep_for(1ms);
        }
    }

    StormKind m_kind;
    HWND m_front;
    DWORD m_front_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<std::uint64_t> m_reports { 0 };
    HANDLE m_handle = nullptr;
    std::thread m_thread;
};

struct Window {
    double cycles_per_second = 0;
    double process_percent = 0;
    std::optional<double> server_percent;
};

Window measure(const std::atomic<std::uint64_t>& cycles, const std::optional<testing::UnixProcess>& server,
               std::chrono::seconds length)
{
    const std::uint64_t cycles_before = cycles.load();
    const double process_before = process_cpu_ms();
    const double server_before = server ? server->cpu_ms() : 0;
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(length);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Window window;
    window.cycles_per_second = static_cast<double>(cycles.load() - cycles_before) / seconds;
    window.process_percent = 100 * (process_cpu_ms() - process_before) / (seconds * 1000);
    if (server && server->running())
        window.server_percent = 100 * (server->cpu_ms() - server_before) / (seconds * 1000);
    return window;
}

// A storm's figures have the cycle's rate as the floor of their cycles and the helper thread's steps
// without reports as the floor of their CPU.
void report_window(const std::string& name, const Window& window, bool storm)
{
    bench::report(name + "_cycles_per_second", window.cycles_per_second, "cycles_per_second",
                  storm ? "cycle_rate_goal" : "");
    bench::report(name + "_process_cpu", window.process_percent, "percent_of_a_core",
                  storm ? "steps_alone_process_cpu" : "");
    if (window.server_percent)
        bench::report(name + "_wineserver_cpu", *window.server_percent, "percent_of_a_core",
                      storm ? "steps_alone_wineserver_cpu" : "");
}

// Everything the detached threads may still touch after the measure: kept until the process ends.
struct Desktop {
    toolkit::win32::Win32Backend backend;
    std::optional<OverlayWindow> overlay;
};

} // namespace

int main(int argc, char** argv)
{
    const std::chrono::seconds length(argc > 1 ? std::max(1L, std::strtol(argv[1], nullptr, 10)) : 10L);
    // The window in front is this process's own, standing for another application's: the hooks hear it.
    if (Status hooks = start_input_hooks({ .window_events = WindowEventSources::every_process }); !hooks) {
        bench::note("%s", hooks.error().to_string().c_str());
        return 1;
    }
    if (!testing::pump_until([] {
            return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse) &&
                input_hook_running(InputHook::window_events);
        })) {
        bench::note("the input hooks did not start");
        return 1;
    }
    auto* desktop = new Desktop; // never freed: detached threads may still hold what it owns
    toolkit::EventLoop& loop = desktop->backend.event_loop();
    auto made = overlay_window_new();
    if (!made) {
        bench::note("no overlay window: %s", made.error().message.c_str());
        return 1;
    }
    desktop->overlay.emplace(std::move(*made));
    const OverlayWindow& overlay = *desktop->overlay;
    overlay_window_show(overlay);

    testing::HttpTestServer server;
    server.set_default(testing::CannedReply::json(R"([[["Hallo Welt","Hello world",null,null,10]],null,"en"])"));
    const testing::SentenceWindow sentence;
    if (!testing::pump_until([&] { return GetForegroundWindow() == sentence.hwnd(); }))
        bench::note("the sentence window is not in front");
    testing::set_clipboard_text(L"the user's own clipboard");

    const auto cycles = std::make_shared<std::atomic<std::uint64_t>>(0);
    WorkerStart start;
    start.post = ui_post_to(loop.poster());
    start.overlay = overlay_window_as_weak(overlay);
    start.cells = SharedSettings::make(AppSettings::defaults());
    start.settings_snapshot = make_settings_snapshot();
    start.endpoints.google_base_url = server.base_url();
    start.make_uia_engine = [cycles]() -> Result<UiaCaptureEngine> {
        return UiaCaptureEngine(std::make_unique<CycleCountingQueries>(cycles));
    };
    if (const Result<WorkerShared> shared = start_worker(std::move(start)); !shared) {
        bench::note("%s", shared.error().to_string().c_str());
        return 1;
    }

    const std::optional<testing::UnixProcess> wineserver = prefix_wineserver();
    if (!wineserver)
        bench::note("this prefix's wineserver was not found: no wineserver figures");

    int code = 0;
    std::thread script([&] {
        const testing::QuitLoopAtEnd quit_at_end { &loop };

        if (!testing::drag_over_first_chars(sentence, 11) || !eventually(loop, [&] {
                return overlay.get_panel_visible() && !overlay.get_dot_visible() &&
                    overlay.get_translated_text() == "Hallo Welt";
            })) {
            bench::note("the drag showed no panel with its translation");
            code = 1;
            return;
        }
        std::this_thread::sleep_for(settle);

        bench::report("cycle_rate_goal", 1000.0 / 80.0, "cycles_per_second");
        report_window("rest", measure(*cycles, wineserver, length), false);
        for (const auto& [kind, name] :
             { std::pair { StormKind::none, "steps_alone" }, std::pair { StormKind::in_front, "storm_in_front" },
               std::pair { StormKind::elsewhere, "storm_elsewhere" } }) {
            std::optional<Storm> storm;
            storm.emplace(kind, sentence.hwnd());
            const double storm_before = storm->cpu_ms();
            const std::uint64_t reports_before = storm->reports();
            const Window window = measure(*cycles, wineserver, length);
            const double storm_ms = storm->cpu_ms() - storm_before;
            const std::uint64_t reports = storm->reports() - reports_before;
            storm.reset();
            report_window(name, window, kind != StormKind::none);
            bench::report(std::string(name) + "_reporting_thread_cpu",
                          100 * storm_ms / (static_cast<double>(length.count()) * 1000), "percent_of_a_core");
            bench::note("%s: %llu reports", name, static_cast<unsigned long long>(reports));
            // The worker settles back to rest before the next window.
            std::this_thread::sleep_for(1s);
        }
        if (!on_ui(loop, [&] { return overlay.get_panel_visible(); }).value_or(false))
            bench::note("the panel was no longer shown at the end");
    });
    const toolkit::PlatformStatus ran = loop.run();
    script.join();
    if (!ran) {
        bench::note("the event loop failed");
        return 1;
    }
    return code;
}
