// One settings save under Wine: AppSettings::save() as the settings handlers call it after every change,
// writing "settings.json" beside this executable atomically (a temporary file in the same folder, then
// the replace with write-through), once with the deployment's empty key and once with a key that DPAPI
// protects. A slider drag saves on every pointer step, so the figure to compare is one frame (16.7 ms).
// The file is removed afterwards.
//
//   ninja -C build/cross settings_save_win32_bench
//   tools/wine-run build/cross/wine build/cross/settings_save_win32_bench.exe

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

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
            std::printf("%s: save %d failed: %s\n", name, i, saved.error().to_string().c_str());
            return false;
        }
        times.push_back(std::chrono::duration<double, std::milli>(took).count());
    }
    const double median = percentile(times, 0.5);
    std::printf("%-22s first %.2f ms, median %.2f ms, p90 %.2f ms, max %.2f ms over %d saves; median is %.0f%% of "
                "a frame\n",
                name, times.front(), median, percentile(times, 0.9), *std::max_element(times.begin(), times.end()),
                saves, 100.0 * median / frame_ms);
    return true;
}

} // namespace

int main()
{
    const Result<std::filesystem::path> path = settings_file_path();
    if (!path) {
        std::printf("no settings path: %s\n", path.error().to_string().c_str());
        return 1;
    }
    std::error_code ignored;
    std::filesystem::remove(*path, ignored);
    std::printf("saving %s\n", path->string().c_str());

    AppSettings with_key = AppSettings::defaults();
    with_key.ai_api_key = "sk-benchmark-0123456789abcdef0123456789abcdef";
    const bool ok = measure("default settings", AppSettings::defaults()) && measure("with a protected key", with_key);

    std::filesystem::remove(*path, ignored);
    return ok ? 0 : 1;
}
