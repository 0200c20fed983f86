// The selection copy under Wine with a screenshot on the clipboard: a 3840 x 2160 32-bit DIB (about
// 33 MB), as a screenshot tool leaves it. Over 10 runs each: the snapshot alone, the restore of that
// snapshot alone, and the whole capture
// (snapshot, Ctrl+C into an EDIT, the wait for its text, the restore), with the capture's peak memory
// above what the process used before it (committed private bytes, sampled every millisecond on another
// thread; Wine reports them as PagefileUsage and no peak of them). The snapshot's time is also split by
// format into getting the data from the system and copying it. A clipboard holding only a short text is
// measured the same way for comparison. After each capture the copier's follow-ups run every 80 ms, as
// the clipboard engine's polls make them, until its watch for a late answer is over; then the clipboard
// must hold the user's own text again (none, for the screenshot), or the capture counts as one that left
// the copy behind. After the last capture every format an application can read (the DIB forms the
// system converts to included) must hold the same bytes as before the first. For the
// screenshot it also prints how much longer its capture takes than the short text's (medians) and the
// largest format placed on the clipboard, the floor its peak memory is measured against. The first
// capture's time and peak are printed on their own: it is the one that copies the application's block,
// while the later ones meet the copier's own restore (a screenshot is put back by delayed rendering,
// and its bytes are still the copier's). The restore alone is the one made at once, for a window of
// this thread.
//
// Build with ninja -C build/cross clipboard_capture_win32_bench, then run
// tools/wine-run build/cross/wine build/cross/clipboard_capture_win32_bench.exe

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.h"
#include "src/clipboard/selection_copy_win32.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/clipboard_reading.h"
#include "src/clipboard/win32/clipboard_snapshot.h"
#include "src/win32/owners.h"
#include "tests/support/foreground_window_win32.h"

namespace {

using namespace vexilo;
using Clock = std::chrono::steady_clock;

constexpr int runs = 10;
constexpr double mb = 1024.0 * 1024.0;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t private_bytes()
{
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return counters.PagefileUsage;
}

// The highest private bytes seen while body runs, above those before it.
double peak_above_baseline_mb(const std::function<void()>& body)
{
    const std::size_t baseline = private_bytes();
    std::atomic<bool> running { true };
    std::atomic<std::size_t> peak { baseline };
    std::thread sampler([&] {
        while (running.load()) {
            const std::size_t now = private_bytes();
            if (now > peak.load())
                peak.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    body();
    const std::size_t after = private_bytes();
    if (after > peak.load())
        peak.store(after);
    running.store(false);
    sampler.join();
    return static_cast<double>(peak.load() - baseline) / mb;
}

std::vector<std::byte> screenshot_dib()
{
    BITMAPINFOHEADER header {};
    header.biSize = sizeof header;
    header.biWidth = 3840;
    header.biHeight = 2160;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = 3840 * 2160 * 4;
    std::vector<std::byte> dib(sizeof header + header.biSizeImage);
    std::memcpy(dib.data(), &header, sizeof header);
    for (std::size_t i = sizeof header; i < dib.size(); ++i)
        dib[i] = static_cast<std::byte>(i * 7 + i / 4093);
    return dib;
}

bool put_on_clipboard(UINT format, const std::vector<std::byte>& bytes)
{
    auto open = open_clipboard_with_retry();
    if (!open || !EmptyClipboard())
        return false;
    auto block = alloc_global_copy(bytes);
    if (!block || SetClipboardData(format, block->get()) == nullptr)
        return false;
    block->release();
    return true;
}

std::vector<std::byte> text_bytes(std::wstring_view text)
{
    std::vector<std::byte> bytes((text.size() + 1) * sizeof(wchar_t));
    std::memcpy(bytes.data(), text.data(), text.size() * sizeof(wchar_t));
    return bytes;
}

// Every format an application can read as a memory block, as its bytes; without the markers a restore
// adds, and without the handle formats (bitmap, palette, metafiles).
std::map<UINT, std::vector<std::byte>> readable_contents()
{
    std::map<UINT, std::vector<std::byte>> contents;
    const auto markers = history_marker_formats();
    auto open = open_clipboard_with_retry();
    if (!open)
        return contents;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        if (std::find(markers.begin(), markers.end(), format) != markers.end() || format == CF_BITMAP ||
            format == CF_PALETTE || format == CF_METAFILEPICT || format == CF_ENHMETAFILE)
            continue;
        std::vector<std::byte>& bytes = contents[format];
        const HANDLE data = GetClipboardData(format);
        const SIZE_T size = data != nullptr ? GlobalSize(data) : 0;
        GlobalLockView lock(data);
        if (size != 0 && lock.data() != nullptr)
            bytes.assign(static_cast<const std::byte*>(lock.data()), static_cast<const std::byte*>(lock.data()) + size);
    }
    return contents;
}

// What the snapshot keeps, and per listed format the time to get its data and to copy it.
void describe_snapshot()
{
    const Result<ClipboardSnapshot> snapshot = snapshot_clipboard();
    if (!snapshot) {
        bench::note("  snapshot: %s", snapshot.error().to_string().c_str());
        return;
    }
    std::size_t total = 0;
    for (const SavedFormat& saved : snapshot->formats())
        if (const auto* bytes = std::get_if<SharedBytes>(&saved.contents))
            total += (*bytes)->size();
    bench::note("  snapshot keeps everything: %s, %.1f MB in all", snapshot->keeps_everything() ? "yes" : "no",
                static_cast<double>(total) / 1e6);

    auto open = open_clipboard_with_retry();
    if (!open)
        return;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        const auto start = Clock::now();
        const HANDLE data = GetClipboardData(format);
        const auto got = Clock::now();
        const SIZE_T size = data != nullptr ? GlobalSize(data) : 0;
        if (size != 0) {
            std::vector<std::byte> copy(size);
            GlobalLockView lock(data);
            if (lock.data() != nullptr)
                std::memcpy(copy.data(), lock.data(), size);
        }
        bench::note("    format %u: %zu bytes, get %.1f ms, copy %.1f ms", format, static_cast<std::size_t>(size),
                    ms(got - start), ms(Clock::now() - got));
    }
}

// The figures are named `figure_prefix`.WHAT; with a `floor_prefix`, each time is measured against the same
// figure of that earlier case.
// Runs the copier's follow-ups as the engine's polls do, until its watch is over and a little longer.
void settle(SelectionCopier& copier)
{
    const auto start = Clock::now();
    while (copier.watching() && Clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        copier.follow_up();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// The capture's median time, or a negative value when the clipboard could not be set.
double measure(const char* name, const char* figure_prefix, const char* floor_prefix, UINT format,
               const std::vector<std::byte>& contents, const CopiedText& user_text,
               const testing::ForegroundWindow& edit)
{
    bench::note("%s", name);
    const auto floor_of = [&](const char* what, const char* statistic) {
        return floor_prefix == nullptr ? std::string {} : std::string(floor_prefix) + "." + what + statistic;
    };
    if (!put_on_clipboard(format, contents)) {
        bench::note("  clipboard not set");
        return -1;
    }
    describe_snapshot();
    const auto before = readable_contents();

    std::vector<double> snapshots;
    std::vector<double> restores;
    {
        // The restores write for a window of this thread, gone before the captures, as the copier's own
        // is: a clipboard owner that does not look at its messages (this thread, while it waits for the
        // copy) would hold the application's copy in EmptyClipboard until it next did.
        const UniqueWindow owner(CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                 GetModuleHandleW(nullptr), nullptr));
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            Result<ClipboardSnapshot> snapshot = snapshot_clipboard();
            snapshots.push_back(ms(Clock::now() - start));
            if (!snapshot) {
                bench::note("  snapshot %d: %s", i, snapshot.error().to_string().c_str());
                continue;
            }
            const auto restore_start = Clock::now();
            const RestoreOutcome restored = restore_clipboard(*snapshot, owner.get(), clipboard_restore_patience);
            restores.push_back(ms(Clock::now() - restore_start));
            if (!restored.written || !restored.status)
                bench::note("  restore %d failed", i);
        }
    }

    SelectionCopier copier;
    std::vector<double> captures;
    std::vector<double> peaks;
    int missed = 0;
    int left_the_copy = 0;
    for (int i = 0; i < runs; ++i) {
        edit.select(0, 11);
        double took = 0;
        peaks.push_back(peak_above_baseline_mb([&] {
            const auto start = Clock::now();
            const Result<CopiedText> copied = copier.capture();
            took = ms(Clock::now() - start);
            if (!copied || !*copied) {
                ++missed;
                bench::note("  capture %d: no text", i);
            }
        }));
        captures.push_back(took);
        settle(copier);
        const Result<CopiedText> text = read_clipboard_text();
        if (!text || *text != user_text) {
            ++left_the_copy;
            bench::note("  capture %d: the clipboard holds \"%s\"", i,
                        text ? text->value_or("").c_str() : text.error().to_string().c_str());
        }
    }
    // Only after the last capture: reading converts the DIB forms, whose blocks would stay in this
    // process and change the next capture's memory baseline.
    const auto after = readable_contents();
    int changed_formats = 0;
    for (const auto& [format, bytes] : before) {
        const auto found = after.find(format);
        if (found == after.end() || found->second != bytes) {
            ++changed_formats;
            bench::note("  format %u is not as it was", format);
        }
    }
    for (const auto& entry : after)
        changed_formats += before.contains(entry.first) ? 0 : 1;
    const std::string prefix = figure_prefix;
    const auto report_times = [&](const char* what, const std::vector<double>& times) {
        if (times.empty())
            return;
        bench::report(prefix + "." + what + "_median", median(times), "ms", floor_of(what, "_median"));
        bench::report(prefix + "." + what + "_max", *std::max_element(times.begin(), times.end()), "ms",
                      floor_of(what, "_max"));
    };
    report_times("snapshot", snapshots);
    report_times("restore", restores);
    report_times("capture", captures);
    bench::report(prefix + ".captures_without_text", missed, "captures");
    bench::report(prefix + ".captures_leaving_the_copy", left_the_copy, "captures");
    bench::report(prefix + ".formats_changed_after_the_captures", changed_formats, "formats");
    // Peak memory against the largest format placed: the image, for the screenshot.
    const std::string largest = floor_prefix == nullptr ? std::string {} : prefix + ".largest_placed_format";
    if (!largest.empty())
        bench::report(largest, static_cast<double>(contents.size()) / mb, "MiB");
    // The first capture reads the application's own block; the later ones find the copier's own
    // restore on the clipboard, whose bytes it still holds.
    bench::report(prefix + ".first_capture", captures.front(), "ms");
    bench::report(prefix + ".first_capture_peak_memory", peaks.front(), "MiB", largest);
    bench::report(prefix + ".peak_memory_median", median(peaks), "MiB", largest);
    bench::report(prefix + ".peak_memory_max", *std::max_element(peaks.begin(), peaks.end()), "MiB", largest);
    return captures.empty() ? -1 : median(captures);
}

} // namespace

int main()
{
    const testing::ForegroundWindow edit(L"EDIT", 0, L"hello world and the rest");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double text_capture =
        measure("a short text on the clipboard", "short_text", nullptr, CF_UNICODETEXT,
                text_bytes(L"the user's own clipboard"), CopiedText("the user's own clipboard"), edit);
    const double dib_capture = measure("a 4K screenshot DIB on the clipboard", "screenshot_dib", "short_text", CF_DIB,
                                       screenshot_dib(), CopiedText {}, edit);
    if (text_capture < 0 || dib_capture < 0)
        return 1;
    bench::report("screenshot_dib.capture_over_short_text_median", dib_capture - text_capture, "ms");
    return 0;
}
