#pragma once
// The settings window's own handlers: quitting, minimising (the title-bar buttons and the window
// manager's close request only minimise), the title-bar drag of the frameless window, and the closures
// that reopen the window from the tray and publish its native handle. UI thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "src/app/handlers/handler_env.h"

namespace vexilo {

// Where a title-bar drag began: the cursor and the window's outer top-left corner, physical pixels.
struct TitleBarDrag {
    ScreenPoint cursor_start;
    ScreenPoint window_start;

    bool operator==(const TitleBarDrag&) const = default;
};

// Shared by the three drag handlers; empty while no drag is in progress.
using SharedTitleBarDrag = std::shared_ptr<std::optional<TitleBarDrag>>;

// "Quit completely": asks the event loop to end.
void quit_completely(const HandlerEnv& env);
// "-" and "x": minimise.
void minimize_settings_window(const HandlerEnv& env);
// The window manager's close request: minimise, and always keep the window shown.
toolkit::CloseRequestResponse minimize_on_close_request(const HandlerEnv& env) noexcept;

// Starts from the press's position (the cursor's without one); a maximised window is restored first;
// without a cursor position the drag state stays as it was.
void begin_title_bar_drag(const HandlerEnv& env, std::optional<TitleBarDrag>& drag);
// Moves the window with the cursor; nothing without a drag in progress.
void continue_title_bar_drag(const HandlerEnv& env, const std::optional<TitleBarDrag>& drag);
// Applies the window's size at the scale of the monitor it ended on and empties the drag state.
void end_title_bar_drag(const HandlerEnv& env, std::optional<TitleBarDrag>& drag);

// Shows, un-minimises, sizes, rounds and raises a live settings window.
void reopen_settings_window(const HandlerEnv& env);
// Posts reopen_settings_window; a refused post is ignored.
void post_settings_window_reopen(const SharedHandlerEnv& env);

} // namespace vexilo
