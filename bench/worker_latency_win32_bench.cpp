// Worker latency on the main road under Wine: the time from the release of a SendInput drag over an
// EDIT to the first worker view with the translated panel, over 20 runs, with the real hooks, clipboard
// engine, anchor providers and Google translator talking to a local server; the lowest latency the
// engine allows (180 ms after the release, plus the copy through the clipboard, plus up to two cycles of
// alignment); and the CPU time of 1,000 idle worker steps, also by part, with the key-state queries an
// idle step makes: none while the keyboard hook runs, and the keyboard buffer's polling fallback beside
// it. Against a Google endpoint that fails or hangs: the requests a minute for one unchanged text, and
// the longest step (the worker's capture stall) while one request hangs; and the requests still counted
// in flight after a switch from the AI to Google while an AI request runs (the worker idles only at
// none). Run through tools/bench.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/cpu_time_win32.h"
#include "src/clipboard/selection_copy_win32.h"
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
using bench::process_cpu_ms;
using bench::thread_cpu_ms;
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

// The panel with its translation (a Google answer slower than the worker's short wait shows
// "Translating..." first).
bool is_translated_clipboard_panel(const OverlayView& view)
{
    return is_clipboard_panel(view) && view.translated_text != "Translating...";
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
        const auto released = testing::drag_over_first_chars(window, chars);
        if (!released) {
            bench::note("run %d: input not sent", run);
            continue;
        }
        const auto shown = worker.wait_for(is_translated_clipboard_panel, 10s, before);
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

// Worker steps on a thread of their own, as the worker loop makes them (a pause after each), timing each
// step and counting the requests in flight after it as the loop's idle check does.
class SteppingWorker {
public:
    SteppingWorker(WorkerPartsOptions options, WorkerCycleSettings settings) : m_settings(std::move(settings))
    {
        m_thread = std::thread([this, options = std::move(options)] { run(options); });
    }
    ~SteppingWorker()
    {
        m_stopping = true;
        m_thread.join();
    }
    void update(const std::function<void(WorkerCycleSettings&)>& change)
    {
        std::lock_guard lock(m_mutex);
        change(m_settings);
    }
    // The longest step since the last call.
    double take_longest_step_ms()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_longest_ms, 0.0);
    }
    std::optional<OverlayView> view() const
    {
        std::lock_guard lock(m_mutex);
        return m_view;
    }
    std::size_t in_flight() const
    {
        std::lock_guard lock(m_mutex);
        return m_in_flight;
    }
    bool wait_for(const std::function<bool(const OverlayView&)>& condition, std::chrono::milliseconds limit) const
    {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (const std::optional<OverlayView> shown = view(); shown && condition(*shown))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

private:
    void run(const WorkerPartsOptions& options)
    {
        Result<WorkerParts> parts = make_worker_parts(options);
        if (!parts) {
            bench::note("worker parts: %s", parts.error().to_string().c_str());
            return;
        }
        while (!m_stopping) {
            WorkerCycleSettings settings;
            {
                std::lock_guard lock(m_mutex);
                settings = m_settings;
            }
            const auto start = Clock::now();
            Result<OverlayView> stepped = worker_step(*parts, settings, {});
            const double took = ms(Clock::now() - start);
            const std::size_t in_flight = parts->coordinator->in_flight_count();
            {
                std::lock_guard lock(m_mutex);
                m_longest_ms = std::max(m_longest_ms, took);
                if (stepped)
                    m_view = std::move(*stepped);
                m_in_flight = in_flight;
            }
            const std::optional<EngineInstant> read_deadline = parts->clipboard->read_deadline();
            std::this_thread::sleep_for(worker_pause(read_deadline, EngineClock::now()));
        }
    }

    mutable std::mutex m_mutex;
    WorkerCycleSettings m_settings;
    double m_longest_ms = 0;
    std::optional<OverlayView> m_view;
    std::size_t m_in_flight = 0;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

bool shows_translation_unavailable(const OverlayView& view)
{
    return is_clipboard_panel(view) && view.translated_text.starts_with("Translation unavailable: ");
}

// Any view: the worker has made its first step, and its engines' readers of the hooks' rings have had
// their first look (input before it would be lost to them).
bool any_view(const OverlayView&) { return true; }

// One unchanged text against a Google endpoint that refuses every request (HTTP 429), for 30 s after its
// first failure.
void failing_google(const testing::SentenceWindow& window)
{
    testing::HttpTestServer failing;
    failing.set_default(testing::CannedReply::status_only(429));
    SteppingWorker worker(parts_options(failing), testing::plain_cycle_settings());
    if (!worker.wait_for(any_view, 10s) || !testing::drag_over_first_chars(window, 11) ||
        !worker.wait_for(shows_translation_unavailable, 10s)) {
        bench::note("failing Google: no error panel");
        return;
    }
    constexpr auto watch = 30s;
    const std::size_t before = failing.request_count();
    std::this_thread::sleep_for(watch);
    const double per_minute = static_cast<double>(failing.request_count() - before) * (60s / watch);
    bench::report("failing Google endpoint, requests a minute for one unchanged text (30 s after its failure)",
                  per_minute, "requests");
}

// One Google request that hangs (the server accepts and never answers) past its 4 s deadline and the
// retry after it.
void hanging_google(const testing::SentenceWindow& window)
{
    testing::HttpTestServer hanging;
    hanging.set_default(testing::CannedReply::slow(60s, R"([[["Hallo Welt"]]])"));
    SteppingWorker worker(parts_options(hanging), testing::plain_cycle_settings());
    std::this_thread::sleep_for(500ms);
    (void)worker.take_longest_step_ms();
    const auto released = testing::drag_over_first_chars(window, 5);
    if (!released || !worker.wait_for(is_clipboard_panel, 10s)) {
        bench::note("hanging Google: no panel");
        return;
    }
    bench::report("hanging Google request, release to the first panel", ms(Clock::now() - *released), "ms");
    std::this_thread::sleep_for(6s);
    bench::report("hanging Google request, longest worker step (capture stall)", worker.take_longest_step_ms(), "ms");
    bench::note("hanging Google: %zu requests", hanging.request_count());
}

// The AI engine with a request running (its server answers after 1.5 s), then Google: the requests the
// worker still counts in flight 2 s after the AI answer came.
void switch_mid_request(const testing::HttpTestServer& google, const testing::SentenceWindow& window)
{
    testing::HttpTestServer ai;
    ai.set_default(testing::CannedReply::slow(1500ms, R"({"choices":[{"message":{"content":"KI"}}]})"));
    WorkerCycleSettings settings = testing::plain_cycle_settings();
    settings.translation_provider_index = 1;
    settings.ai_base_url = ai.base_url() + "/v1";
    settings.ai_api_key = "sk-bench";
    SteppingWorker worker(parts_options(google), settings);
    if (!worker.wait_for(any_view, 10s) || !testing::drag_over_first_chars(window, 11)) {
        bench::note("engine switch: input not sent");
        return;
    }
    const auto give_up = Clock::now() + 10s;
    while (ai.request_count() == 0 && Clock::now() < give_up)
        std::this_thread::sleep_for(10ms);
    if (ai.request_count() == 0) {
        bench::note("engine switch: no AI request");
        return;
    }
    worker.update([](WorkerCycleSettings& s) { s.translation_provider_index = 0; });
    std::this_thread::sleep_for(1500ms + 2s);
    bench::report("engine switch mid-request, requests counted in flight 2 s after the answer",
                  static_cast<double>(worker.in_flight()), "requests");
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
    failing_google(window);
    hanging_google(window);
    switch_mid_request(server, window);
    idle_cpu(server);
    return 0;
}
