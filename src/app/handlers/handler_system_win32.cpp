/*
 * Binds the handlers' system calls to the Win32 layer and routes settings saves through one
 * coalescer per file. A writer owns its coalescer, while a mutex-guarded list refers to it weakly,
 * so that later systems and the final flush can find the same one. A save goes from the writer to
 * the coalescer, which asks for a timer when it wants to write later; the timer then calls back
 * into it.
 */
#include "src/app/handlers/handler_system.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/app/handlers/save_coalescer.h"
#include "src/overlay_window/overlay_window_ops_win32.h"
#include "src/win32/toolkit_window.h"
#include "src/win32/window_queries.h"
#include "toolkit/core/timer.h"

namespace vexilo {
namespace {

// A settings file's saves through one coalescer, with the UI thread's timer that writes its pending
// save. Made, used and released on the UI thread; the coalescer writes what is pending when it goes.
struct CoalescedSaves {
    explicit CoalescedSaves(std::shared_ptr<SettingsFile> file)
        : saves(settings_file_writer(std::move(file)),
                SaveCoalescerSystem {
                    .now = [] { return std::chrono::steady_clock::now(); },
                    .schedule_flush =
                        [this](std::chrono::milliseconds delay) {
                            timer.start(toolkit::TimerMode::single_shot, delay, [this] { saves.flush_due(); });
                        },
                    .report_failure = [](const Error& error) { report_settings_save_failure(error); },
                })
    {
    }
    // The scheduling and timer closures hold this object's address, so a copy would carry closures
    // that still point at the original.
    CoalescedSaves(const CoalescedSaves&) = delete;
    CoalescedSaves& operator=(const CoalescedSaves&) = delete;

    toolkit::Timer timer; // declared first: it outlives the coalescer's last write
    SaveCoalescer saves;
};

// The live coalescers by settings file. Each holds its file, so a listed file is never another one at
// the same address.
struct FileSaves {
    const SettingsFile* file;
    // Weak, so that the list does not keep a coalescer alive: it goes with its last owner.
    std::weak_ptr<CoalescedSaves> saves;
};

std::mutex FILE_SAVES_MUTEX;
std::vector<FileSaves> FILE_SAVES;

// Call with FILE_SAVES_MUTEX held. Expired entries are erased before the search, because a freed
// file's address may be reused and must not match its old entry. Returns null when no live
// coalescer serves the file.
std::shared_ptr<CoalescedSaves> find_saves(const SettingsFile* file)
{
    std::erase_if(FILE_SAVES, [](const FileSaves& entry) { return entry.saves.expired(); });
    for (const FileSaves& entry : FILE_SAVES) {
        if (entry.file == file)
            return entry.saves.lock();
    }
    return nullptr;
}

SettingsFileWriter coalesced_writer(const std::shared_ptr<SettingsFile>& file)
{
    // A null file never enters the list, so flushing a null file finds nothing and does nothing.
    if (!file)
        return settings_file_writer(file);
    // Held over both the search and the insertion; otherwise two callers could each create a
    // coalescer for the same file.
    const std::lock_guard lock(FILE_SAVES_MUTEX);
    std::shared_ptr<CoalescedSaves> saves = find_saves(file.get());
    if (!saves) {
        saves = std::make_shared<CoalescedSaves>(file);
        FILE_SAVES.push_back(FileSaves { file.get(), saves });
    }
    // Copies of this writer share ownership of the coalescer, which therefore lasts as long as the
    // last copy or a flush in progress.
    return [saves](const SettingsSave& save) { return saves->saves.save(save); };
}

} // namespace

void flush_settings_saves(const std::shared_ptr<SettingsFile>& settings_file)
{
    std::shared_ptr<CoalescedSaves> saves;
    {
        // The lock covers only the lookup, so the write below does not run with the list locked;
        // the shared pointer keeps the coalescer alive meanwhile.
        const std::lock_guard lock(FILE_SAVES_MUTEX);
        saves = find_saves(settings_file.get());
    }
    if (saves)
        saves->saves.flush();
}

SettingsHandlerSystem win32_settings_handler_system(std::shared_ptr<SettingsFile> settings_file)
{
    SettingsHandlerSystem system;
    system.write_settings = coalesced_writer(settings_file);
    system.cursor_position = [] { return cursor_position(); };
    system.input_position = [] { return message_cursor_position(); };
    system.is_maximized = [](const toolkit::Window& window) { return is_window_maximized(window); };
    system.restore_from_maximized = [](const toolkit::Window& window) { restore_maximized_window(window); };
    system.set_rounded_corners = [](const toolkit::Window& window) { set_window_corner_preference(window); };
    system.bring_to_front = [](const toolkit::Window& window) { bring_window_to_front(window); };
    system.native_handle = [](const toolkit::Window& window) {
        // A missing handle becomes 0, the value the handlers read as no handle.
        const std::optional<HWND> handle = native_window_handle(window);
        return handle ? reinterpret_cast<std::uintptr_t>(*handle) : std::uintptr_t { 0 };
    };
    system.apply_view = [](const OverlayWindow& overlay, const OverlayView& view) { apply_view(overlay, view); };
    system.fit_window = [](const OverlayWindow& overlay) { fit_window(overlay); };
    system.resize_window_to_panel = [](const OverlayWindow& overlay) { resize_window_to_panel(overlay); };
    system.available_text_height = [](const OverlayWindow& overlay, std::int32_t width, bool debug_visible,
                                      bool unlimited_lines) {
        return available_text_height(overlay, width, debug_visible, unlimited_lines);
    };
    system.placement = win32_placement_seams();
    return system;
}

} // namespace vexilo
