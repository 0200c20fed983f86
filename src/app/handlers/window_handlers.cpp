/*
 * Acts on the settings window, looked up anew on each call, through system functions that may be
 * unset; what is missing turns the step into nothing. A drag runs through three calls sharing one
 * optional state: the start records cursor and window position, each move computes the target from
 * that record, and the end empties it. Reopening can be posted to run later on the UI thread.
 */
#include "src/app/handlers/window_handlers.h"

#include "src/base/saturating.h"

namespace vexilo {

void quit_completely(const HandlerEnv& env)
{
    if (env.context.quit_event_loop)
        env.context.quit_event_loop();
}

void minimize_settings_window(const HandlerEnv& env)
{
    if (const std::optional<SettingsWindow> settings = env.settings())
        settings_window_get_window(*settings).set_minimized(true);
}

toolkit::CloseRequestResponse minimize_on_close_request(const HandlerEnv& env) noexcept
{
    // The toolkit hides the window for a handler that throws; closing must never do that.
    try {
        minimize_settings_window(env);
    } catch (...) {
    }
    // Both paths end here. An exception leaving a noexcept function would terminate the program,
    // so it is swallowed above.
    return toolkit::CloseRequestResponse::keep_window_shown;
}

void begin_title_bar_drag(const HandlerEnv& env, std::optional<TitleBarDrag>& drag)
{
    const std::optional<SettingsWindow> settings = env.settings();
    // cursor_position is required even when the press has its own position, because the moves that
    // follow cannot be tracked without it.
    if (!settings || !env.system.cursor_position)
        return;
    // The press's own position: the window moves by what the pointer moved after it, also when the press
    // is handled late and the cursor has gone on.
    std::optional<ScreenPoint> cursor = env.system.input_position ? env.system.input_position() : std::nullopt;
    if (!cursor)
        cursor = env.system.cursor_position();
    if (!cursor)
        return;
    toolkit::Window& window = settings_window_get_window(*settings);
    // A maximised window is dragged at its normal size.
    if (env.system.is_maximized && env.system.is_maximized(window) && env.system.restore_from_maximized)
        env.system.restore_from_maximized(window);
    // Read after the restore, which can move the window; the maximised position would give the
    // drag a wrong offset.
    const toolkit::PhysicalPoint position = window.adapter().position();
    drag = TitleBarDrag { *cursor, ScreenPoint { position.x, position.y } };
}

void continue_title_bar_drag(const HandlerEnv& env, const std::optional<TitleBarDrag>& drag)
{
    if (!drag || !env.system.cursor_position)
        return;
    const std::optional<SettingsWindow> settings = env.settings();
    if (!settings)
        return;
    // The target is the cursor plus the fixed offset from the start, so errors do not add up over
    // many moves. With the cursor at x 500 and the window at 400 the offset is -100, and a cursor
    // at 530 puts the window at 430.
    const std::optional<ScreenPoint> cursor = env.system.cursor_position();
    if (!cursor)
        return;
    // Saturating, so that no pointer position can overflow the arithmetic.
    const toolkit::PhysicalPoint target {
        saturating_add_i32(cursor->x, saturating_sub_i32(drag->window_start.x, drag->cursor_start.x)),
        saturating_add_i32(cursor->y, saturating_sub_i32(drag->window_start.y, drag->cursor_start.y)),
    };
    settings_window_get_window(*settings).adapter().set_position(target);
}

void end_title_bar_drag(const HandlerEnv& env, std::optional<TitleBarDrag>& drag)
{
    if (const std::optional<SettingsWindow> settings = env.settings())
        apply_settings_window_size(*settings);
    // Emptied even when the window is gone, so that a later move finds no drag.
    drag.reset();
}

void reopen_settings_window(const HandlerEnv& env)
{
    const std::optional<SettingsWindow> settings = env.settings();
    if (!settings)
        return;
    (void)settings_window_show(*settings);
    toolkit::Window& window = settings_window_get_window(*settings);
    window.set_minimized(false);
    // Worked out anew from the current scale factor: at 1.5 the width is 980 * 1.5 + 2 = 1472.
    apply_settings_window_size(*settings);
    if (env.system.set_rounded_corners)
        env.system.set_rounded_corners(window);
    if (env.system.bring_to_front)
        env.system.bring_to_front(window);
}

void post_settings_window_reopen(const SharedHandlerEnv& env)
{
    // The window is looked up when the posted call runs, so one that has gone by then is skipped;
    // the captured pointer keeps env alive until that moment.
    if (env->context.post)
        (void)env->context.post([env] { reopen_settings_window(*env); });
}

void publish_settings_window_handle(const SettingsWindowWeak& settings, const SharedNativeHandle& cell,
                                    const SettingsHandlerSystem& system)
{
    const std::optional<SettingsWindow> window = settings_window_upgrade(settings);
    if (!window || !cell || !system.native_handle)
        return;
    // A zero handle is not stored, and the cell keeps what it held.
    if (const std::uintptr_t handle = system.native_handle(settings_window_get_window(*window)); handle != 0)
        cell->store(handle);
}

} // namespace vexilo
