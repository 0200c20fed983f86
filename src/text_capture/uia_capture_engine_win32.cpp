#include "src/text_capture/uia_capture_engine.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "src/text_capture/foreign_window_win32.h"
#include "src/text_capture/win32/uia_client_queries.h"
#include "src/win32/window_queries.h"

namespace vexilo {

UiaEngineSystem win32_uia_engine_system()
{
    UiaEngineSystem system;
    auto mouse = std::make_shared<MouseEventReader>();
    system.mouse_events = [mouse] { return mouse->take(); };
    system.foreground_window = [] { return foreground_window_handle(); };
    system.left_button_down = [] { return vexilo::left_button_down(); };
    system.cursor_position = [] { return vexilo::cursor_position(); };
    system.now = [] { return EngineClock::now(); };
    return system;
}

Result<UiaCaptureEngine> UiaCaptureEngine::make()
{
    Result<std::unique_ptr<UiaQueries>> client = make_uia_client_queries();
    if (!client)
        return std::unexpected(std::move(client.error()));
    return UiaCaptureEngine(std::move(*client));
}

} // namespace vexilo
