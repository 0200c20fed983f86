// Worker latency on the main road under Wine: the time from the release of a SendInput drag over an
// EDIT to the first worker view with the translated panel, over 20 runs, with the real hooks, clipboard
// engine, anchor providers and Google translator talking to a local server; the lowest latency the
// engine allows (180 ms after the release, plus the copy through the clipboard, plus up to two cycles of
// alignment); and the CPU time of 1,000 idle worker steps, also by part, with the key-state queries an
// idle step makes: none while the keyboard hook runs, and the keyboard buffer's polling fallback beside
// it. Run through tools/bench.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "src/clipboard/selection_copy.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "tests/support/sentence_window_win32.h"
#include "tests/support/worker_runner_win32.h"
// The benchmarks link only the program's library: the test server is compiled in here.
#include "tests/support/http_test_server_win32.cpp"
#include "tests/support/plain_cycle_settings.h"

namespace {

using namespace std::chrono_literals;
using namespace vexilo;
using Clock = std::chrono::steady_clock;

constexpr int runs = 20;
constexpr int idle_steps = 1000;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double filetime_ms(const FILETIME& time)
{
    const ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 10000.0; // 100 ns units
}

double thread_cpu_ms()
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;
    return filetime_ms(kernel) + filetime_ms(user);
}

double process_cpu_ms()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return filetime_ms(kernel) + filetime_ms(user);
}

WorkerPartsOptions parts_options(const testing::HttpTestServer& server)
{
    WorkerPartsOptions options;
    options.last_click_only_enabled = make_shared_bool(false);
    options.endpoints.google_base_url = server.base_url();
    return options;
}

bool is_clipboard_panel(const OverlayView& view)
{
    return view.panel_visible && view.anchor_summary.ends_with("| Text: Clipboard selection");
}

// The copy alone, as the clipboard engine makes it 180 ms after the release.
double median_copy_ms(const testing::SentenceWindow& window)
{
    std::vector<double> copies;
    SelectionCopier copier;
    for (int i = 0; i < 10; ++i) {
        SendMessageW(window.hwnd(), EM_SETSEL, 0, 11);
        const auto start = Clock::now();
        const Result<CopiedText> copied = copier.capture();
        copies.push_back(ms(Clock::now() - start));
        if (!copied || !*copied)
            bench::note("copy %d: no text", i);
    }
    return median(copies);
}

void latency(const testing::HttpTestServer& server, const testing::SentenceWindow& window)
{
    testing::WorkerRunner worker(parts_options(server), testing::plain_cycle_settings());
    if (const std::optional<Error> error = worker.setup_error()) {
        bench::note("worker parts: %s", error->to_string().c_str());
        return;
    }
    std::vector<double> latencies;
    for (int run = 0; run < runs; ++run) {
        // Two selections in turn, so that every run asks the server (the translator caches one text).
        const int chars = run % 2 == 0 ? 11 : 5;
        const std::size_t before = worker.record_count();
        const auto released = testing::drag_over_first_chars(window, chars, 3 * testing::worker_cycle);
        if (!released) {
            bench::note("run %d: input not sent", run);
            continue;
        }
        const auto shown = worker.wait_for(is_clipboard_panel, 10s, before);
        if (!shown) {
            bench::note("run %d: no panel within 10 s", run);
            continue;
        }
        latencies.push_back(ms(shown->at - *released));
        std::this_thread::sleep_for(200ms);
    }
    if (latencies.empty())
        return;
    const double copy = median_copy_ms(window);
    // The floor: the release, the engine's 180 ms wait and the copy; each cycle's alignment (0 to two
    // cycles) comes on top, so the median sits up to one cycle above it.
    constexpr const char* floor = "drag to view floor: release + 180 ms + copy";
    bench::report("drag to view, median of " + std::to_string(latencies.size()) + " runs", median(latencies), "ms",
                  floor);
    bench::report("drag to view, slowest run", *std::max_element(latencies.begin(), latencies.end()), "ms", floor);
    bench::report("drag to view, fastest run", *std::min_element(latencies.begin(), latencies.end()), "ms", floor);
    bench::report(floor, 180.0 + copy, "ms");
    bench::report("selection copy, median", copy, "ms");
    bench::note("requests served: %zu", server.request_count());
}

// The real keyboard buffer's system with its key-state queries counted; without the hooks' rings it
// polls, as it does while the keyboard hook does not run.
KeyboardBufferSystem counted_keyboard_system(std::uint64_t& queries, bool with_rings)
{
    KeyboardBufferSystem system = win32_keyboard_buffer_system();
    if (!with_rings) {
        system.key_events = nullptr;
        system.mouse_events = nullptr;
    }
    system.key_state_bits = [&queries, real = system.key_state_bits](std::uint16_t key) {
        ++queries;
        return real(key);
    };
    system.key_down = [&queries, real = system.key_down](std::uint16_t key) {
        ++queries;
        return real(key);
    };
    return system;
}

void idle_cpu(const testing::HttpTestServer& server)
{
    std::thread([&] {
        Result<WorkerParts> parts = make_worker_parts(parts_options(server));
        if (!parts) {
            bench::note("worker parts: %s", parts.error().to_string().c_str());
            return;
        }
        if (!input_hook_running(InputHook::keyboard) || !input_hook_running(InputHook::mouse))
            bench::note("a hook does not run: the engines poll");
        std::uint64_t key_queries = 0;
        parts->keyboard =
            std::make_unique<KeyboardBuffer>(make_shared_bool(), counted_keyboard_system(key_queries, true));
        const WorkerCycleSettings settings = testing::plain_cycle_settings();
        (void)worker_step(*parts, settings, {}); // the first step asks the server; the rest are idle
        const double thread_before = thread_cpu_ms();
        const double process_before = process_cpu_ms();
        const auto start = Clock::now();
        int failed = 0;
        for (int i = 0; i < idle_steps; ++i)
            failed += worker_step(*parts, settings, {}) ? 0 : 1;
        const double wall = ms(Clock::now() - start);
        const double thread = thread_cpu_ms() - thread_before;
        const double process = process_cpu_ms() - process_before;
        bench::report("idle step, worker thread CPU", 1000 * thread / idle_steps, "us");
        bench::report("idle step, process CPU", 1000 * process / idle_steps, "us");
        bench::report("idle step, wall time", 1000 * wall / idle_steps, "us");
        bench::report("idle step, keyboard buffer's key-state queries", static_cast<double>(key_queries) / idle_steps,
                      "queries");
        if (failed != 0)
            bench::note("%d of %d idle steps failed", failed, idle_steps);

        // Where an idle step's time goes: each part alone, as many times.
        const auto part = [&](const char* name, const std::function<void()>& body) {
            const double cpu_before = thread_cpu_ms();
            for (int i = 0; i < idle_steps; ++i)
                body();
            bench::report(std::string("idle step part, ") + name + ", thread CPU",
                          1000 * (thread_cpu_ms() - cpu_before) / idle_steps, "us");
        };
        part("keyboard buffer poll", [&] { (void)parts->keyboard->poll(true); });
        std::uint64_t fallback_queries = 0;
        KeyboardBuffer polling(make_shared_bool(), counted_keyboard_system(fallback_queries, false));
        part("keyboard buffer poll, polling fallback", [&] { (void)polling.poll(true); });
        bench::report("keyboard buffer poll, polling fallback, key-state queries",
                      static_cast<double>(fallback_queries) / idle_steps, "queries");
        part("clipboard engine poll", [&] { (void)parts->clipboard->poll(); });
        part("primary anchor providers", [&] { (void)resolve_anchor(parts->primary_providers); });
        part("last-click-only provider", [&] { (void)resolve_anchor(parts->last_click_only_providers); });
        part("cursor fallback anchor", [&] { (void)cursor_fallback_anchor(parts->system.pointer); });
        part("text measuring",
             [&] { (void)parts->system.placement.measure_text_height("Hallo Welt", 536, true, 2, 15.0f, "", false); });
    }).join();
}

} // namespace

int main()
{
    if (Status hooks = start_input_hooks(); !hooks) {
        bench::note("%s", hooks.error().to_string().c_str());
        return 1;
    }
    testing::HttpTestServer server;
    server.set_default(testing::CannedReply::json(R"([[["Hallo Welt","Hello world",null,null,10]],null,"en"])"));
    if (!testing::set_clipboard_text(L"the user's own clipboard"))
        bench::note("clipboard not set");
    const testing::SentenceWindow window;
    std::this_thread::sleep_for(300ms);
    latency(server, window);
    idle_cpu(server);
    return 0;
}
