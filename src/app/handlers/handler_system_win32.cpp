#include "src/app/handlers/handler_system.h"

#include <utility>

#include "src/overlay_window/overlay_window_ops_win32.h"
#include "src/win32/toolkit_window.h"
#include "src/win32/window_queries.h"

namespace vexilo {

SettingsHandlerSystem win32_settings_handler_system(std::shared_ptr<SettingsFile> settings_file)
{
    SettingsHandlerSystem system;
    system.write_settings = settings_file_writer(std::move(settings_file));
    system.cursor_position = [] { return cursor_position(); };
    system.input_position = [] { return message_cursor_position(); };
    system.is_maximized = [](const toolkit::Window& window) { return is_window_maximized(window); };
    system.restore_from_maximized = [](const toolkit::Window& window) { restore_maximized_window(window); };
    system.set_rounded_corners = [](const toolkit::Window& window) { set_window_corner_preference(window); };
    system.bring_to_front = [](const toolkit::Window& window) { bring_window_to_front(window); };
    system.native_handle = [](const toolkit::Window& window) {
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
