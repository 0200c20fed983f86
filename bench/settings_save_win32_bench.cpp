// One settings save under Wine: AppSettings::save() as the settings handlers call it after every change,
// writing "settings.json" beside this executable atomically (a temporary file in the same folder, then
// the replace with write-through), once with the deployment's empty key and once with a key that DPAPI
// protects. A slider drag saves on every pointer step, so the figure to compare is one frame (16.7 ms).
// Then the saves over a read-only file, which fail: each must fail at once, not after the wait that a file
// another program holds gets. Then what the program's settings file adds to each save: before it writes,
// the file is read whole and hashed to see whether someone else wrote it (a size and write time prove
// nothing on FAT or a share), measured alone for the program's own file and for a hand-written one at the
// 1 MiB limit, and the whole save of SettingsFile::save_after_reread. The file is removed afterwards.
//
//   ninja -C build/cross settings_save_win32_bench
//   tools/wine-run build/cross/wine build/cross/settings_save_win32_bench.exe

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "src/settings/app_settings.h"
#include "src/settings/settings_file.h"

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

// Times `step` `count` times and reports its median and maximum; false when a step failed.
template <typename Step>
bool measure_steps(const std::string& name, int count, Step step)
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto started = Clock::now();
        const bool ok = step(i);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (!ok) {
            bench::note("%s: step %d failed", name.c_str(), i);
            return false;
        }
    }
    bench::report(name + ".median", percentile(times, 0.5), "ms", "frame");
    bench::report(name + ".max", *std::max_element(times.begin(), times.end()), "ms", "frame");
    return true;
}

// The look before every save at a file nobody else wrote: read whole and hashed, nothing found.
bool measure_reread(const std::string& name, const std::filesystem::path& path)
{
    SettingsFile file(path);
    if (const SettingsLoad load = file.load(); load.failure) {
        bench::note("%s: %s", name.c_str(), load.failure->to_string().c_str());
        return false;
    }
    bench::note("%s: %ju bytes", name.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
    return measure_steps(name, saves, [&](int) { return !file.reread(); });
}

// The program's saves: the look, then the write, each with a different panel width.
bool measure_settings_file_saves(const std::filesystem::path& path)
{
    SettingsFile file(path);
    (void)file.load();
    return measure_steps("save_after_reread", saves, [&](int i) {
        const Status saved = file.save_after_reread(
            [&](const std::optional<SettingsLoad>& again) {
                AppSettings settings = again ? again->settings : AppSettings::defaults();
                settings.overlay_width = 440.0f + static_cast<float>(i % 280);
                return settings;
            },
            { SettingId::overlay_width });
        return saved.has_value();
    });
}

bool measure_settings_file(const std::filesystem::path& path)
{
    if (!AppSettings::defaults().save())
        return false;
    if (!measure_reread("reread_unchanged", path) || !measure_settings_file_saves(path))
        return false;
    // A hand-written file as large as a start reads: the longest read a look can cost.
    {
        const std::string head = "{\"settings_test_text\": \"";
        const std::string tail = "\"}\n";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << head << std::string(settings_file_size_limit - head.size() - tail.size(), 'a') << tail;
    }
    return measure_reread("reread_unchanged_1mib", path);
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
        measure("save_with_protected_key", with_key) && measure_read_only(*path) && measure_settings_file(*path);

    std::filesystem::remove(*path, ignored);
    return ok ? 0 : 1;
}
