// One settings save under Wine: AppSettings::save() as the settings handlers call it after every change,
// writing "settings.json" beside this executable atomically (a temporary file in the same folder, then
// the replace with write-through), once with the deployment's empty key and once with a key that DPAPI
// protects. A slider drag saves on every pointer step, so the figure to compare is one frame (16.7 ms).
// Then the saves over a read-only file, which fail: each must fail at once, not after the wait that a file
// another program holds gets. The file is removed afterwards.
//
//   ninja -C build/cross settings_save_win32_bench
//   tools/wine-run build/cross/wine build/cross/settings_save_win32_bench.exe

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "src/settings/app_settings.h"

namespace {

using namespace vexilo;
using Clock = std::chrono::steady_clock;

constexpr int saves = 200;
constexpr double frame_ms = 1000.0 / 60.0;

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// Saves the settings `saves` times, each with a different panel width as a slider drag gives; false when a
// save failed.
bool measure(const char* name, AppSettings settings)
{
    std::vector<double> times;
    times.reserve(saves);
    for (int i = 0; i < saves; ++i) {
        settings.overlay_width = 440.0f + static_cast<float>(i % 280);
        const auto started = Clock::now();
        const Status saved = settings.save();
        const auto took = Clock::now() - started;
        if (!saved) {
            bench::note("%s: save %d failed: %s", name, i, saved.error().to_string().c_str());
            return false;
        }
        times.push_back(std::chrono::duration<double, std::milli>(took).count());
    }
    const std::string prefix = name;
    bench::report(prefix + ".first", times.front(), "ms", "frame");
    bench::report(prefix + ".median", percentile(times, 0.5), "ms", "frame");
    bench::report(prefix + ".p90", percentile(times, 0.9), "ms", "frame");
    bench::report(prefix + ".max", *std::max_element(times.begin(), times.end()), "ms", "frame");
    return true;
}

// Saves over the read-only file `failing_saves` times; false when one went through.
bool measure_read_only(const std::filesystem::path& path)
{
    constexpr int failing_saves = 20;
    if (!AppSettings::defaults().save() || !SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY)) {
        bench::note("read-only file: cannot be made");
        return false;
    }
    std::vector<double> times;
    bool all_failed = true;
    AppSettings settings = AppSettings::defaults();
    for (int i = 0; i < failing_saves && all_failed; ++i) {
        settings.overlay_width = 440.0f + static_cast<float>(i);
        const auto started = Clock::now();
        all_failed = !settings.save();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!all_failed) {
        bench::note("read-only file: a save went through");
        return false;
    }
    bench::report("save_read_only.median", percentile(times, 0.5), "ms", "frame");
    bench::report("save_read_only.max", *std::max_element(times.begin(), times.end()), "ms", "frame");
    return true;
}

} // namespace

int main()
{
    const Result<std::filesystem::path> path = settings_file_path();
    if (!path) {
        bench::note("no settings path: %s", path.error().to_string().c_str());
        return 1;
    }
    std::error_code ignored;
    std::filesystem::remove(*path, ignored);
    bench::note("saving %s, %d times each", path->string().c_str(), saves);
    bench::report("frame", frame_ms, "ms");

    AppSettings with_key = AppSettings::defaults();
    with_key.ai_api_key = "sk-benchmark-0123456789abcdef0123456789abcdef";
    const bool ok = measure("save_default_settings", AppSettings::defaults()) &&
        measure("save_with_protected_key", with_key) && measure_read_only(*path);

    std::filesystem::remove(*path, ignored);
    return ok ? 0 : 1;
}
