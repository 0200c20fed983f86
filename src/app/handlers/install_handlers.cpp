/*
 * Connects the settings window's callbacks to plain handler functions and builds the hooks and
 * actions through which other code reaches the same logic. Each public function makes one shared
 * environment and stores it in the closures it hands out, so the environment lives as long as they
 * do. The binding helpers fit the differing handler signatures to the callback types. Own handlers
 * and stored switches both come from the settings list, divided by handler family.
 */
#include <memory>
#include <string>
#include <utility>

#include "src/translator/languages/target_languages.h"
#include "src/app/handlers/boolean_handlers.h"
#include "src/app/handlers/handler_env.h"
#include "src/app/handlers/panel_height.h"
#include "src/app/handlers/reset_handlers.h"
#include "src/app/handlers/theme_handlers.h"
#include "src/app/handlers/value_handlers.h"
#include "src/app/handlers/window_handlers.h"

namespace vexilo {
namespace {

// The environment must be owned by a shared pointer: HandlerEnv::save captures weak_from_this(),
// which would be empty otherwise, and a file read again before a save would then never be taken
// over.
SharedHandlerEnv make_env(const SettingsHandlerContext& context, SettingsHandlerSystem system)
{
    return std::make_shared<const HandlerEnv>(context, std::move(system));
}

// A handler of one argument that takes the environment by reference.
template <typename Arg>
std::function<void(Arg)> bind_handler(const SharedHandlerEnv& env, void (*handler)(const HandlerEnv&, Arg))
{
    return [env, handler](Arg value) { handler(*env, value); };
}

// As a non-template this overload wins over the one above for text handlers, so the callback takes
// its string by value and naming deduces std::string rather than a reference.
std::function<void(std::string)> bind_handler(const SharedHandlerEnv& env,
                                              void (*handler)(const HandlerEnv&, const std::string&))
{
    return [env, handler](std::string text) { handler(*env, text); };
}

std::function<void()> bind_action(const SharedHandlerEnv& env, void (*handler)(const HandlerEnv&))
{
    return [env, handler] { handler(*env); };
}

// A handler that keeps the shared environment itself (one that posts a closure holding it).
template <typename Arg>
std::function<void(Arg)> bind_handler(const SharedHandlerEnv& env, void (*handler)(const SharedHandlerEnv&, Arg))
{
    // The handler's first parameter selects the overload, so the macro below can bind either kind
    // without telling them apart.
    return [env, handler](Arg value) { handler(env, value); };
}

// A handler of the user's change of one setting: that setting counts as changed at the save it makes.
template <typename Arg>
std::function<void(Arg)> naming(const SharedHandlerEnv& env, SettingId setting, std::function<void(Arg)> handler)
{
    return [env, setting, handler = std::move(handler)](Arg value) {
        // Named before the handler runs, because the handler may save at once and that save
        // collects the names gathered so far.
        env->name({ setting });
        handler(std::move(value));
    };
}

// The handler of a setting whose handler family is `own`: apply_MEMBER, installed as the callback of the
// window property that shows the setting. A setting without its apply_MEMBER fails the build.
void install_own_handlers(const SettingsWindow& window, const SharedHandlerEnv& env)
{
// A row with member m expands to a call of window.on_m_changed with apply_m bound and named.
#define VEXILO_INSTALL_own(member)                                                                                     \
    window.on_##member##_changed(naming(env, SettingId::member, bind_handler(env, &apply_##member)));
// Rows of these two families expand to nothing here; the stored switches get their handlers from
// install_stored_switches.
#define VEXILO_INSTALL_stored_switch(member)
#define VEXILO_INSTALL_none(member)
// The row's window column is not passed on, so the name window in the expansion above means the
// function's parameter.
#define VEXILO_INSTALL(member, type, initial, file, rule, cell, worker, window, handler)                               \
    VEXILO_INSTALL_##handler(member)
    VEXILO_SETTINGS(VEXILO_INSTALL)
#undef VEXILO_INSTALL
#undef VEXILO_INSTALL_none
#undef VEXILO_INSTALL_stored_switch
#undef VEXILO_INSTALL_own
}

} // namespace

void install_settings_window_handlers(const SettingsWindow& window, const SettingsHandlerContext& context,
                                      SettingsHandlerSystem system)
{
    const SharedHandlerEnv env = make_env(context, std::move(system));
    // One drag state, empty at first, is shared by the three drag callbacks, so that a move or an
    // end sees what the start left.
    const SharedTitleBarDrag drag = std::make_shared<std::optional<TitleBarDrag>>();

    window.on_quit_requested(bind_action(env, quit_completely));
    window.on_title_bar_drag_started([env, drag] { begin_title_bar_drag(*env, *drag); });
    window.on_title_bar_drag_moved([env, drag] { continue_title_bar_drag(*env, *drag); });
    window.on_title_bar_drag_ended([env, drag] { end_title_bar_drag(*env, *drag); });
    window.on_minimize_requested(bind_action(env, minimize_settings_window));
    // Closing runs the same handler as minimizing; quitting has its own callback above.
    window.on_close_requested(bind_action(env, minimize_settings_window));
    // The toolkit window's own close request is a separate path, and its handler must also return
    // an answer to the toolkit.
    settings_window_get_window(window).close_requested.set_handler([env] { return minimize_on_close_request(*env); });

    install_own_handlers(window, env);
    install_stored_switches(window, env);
    window.on_reset_behaviour_defaults(bind_action(env, reset_behaviour_settings));
    window.on_reset_translation_defaults(bind_action(env, reset_translation_settings));
    window.on_reset_appearance_defaults(bind_action(env, reset_appearance_settings));
}

std::shared_ptr<const SettingsWindowHooks> settings_window_hooks(const SettingsHandlerContext& context,
                                                                 SettingsHandlerSystem system)
{
    const SharedHandlerEnv env = make_env(context, std::move(system));
    auto hooks = std::make_shared<SettingsWindowHooks>();
    hooks->update_overlay_size = [env](const OverlayWindow& overlay, std::int32_t width, float font_size) {
        if (const std::optional<SettingsWindow> settings = env->settings())
            update_overlay_size(*env, *settings, overlay, width, font_size);
    };
    hooks->set_selected_language_name = [env](std::int32_t language, const std::string& name) {
        const std::optional<SettingsWindow> settings = env->settings();
        // A name may arrive after the selection has moved on: one for language 5 is dropped when 3
        // is selected. The shown index is clamped first, so an out-of-range value is compared as
        // the language it is clamped to.
        if (settings && clamp_target_language_index(settings->get_selected_language()) == language)
            settings->set_selected_language_name(name);
    };
    hooks->set_enable_overlay_and_save = [env](bool enabled) {
        if (const std::optional<SettingsWindow> settings = env->settings()) {
            // The switch is set before saving because the save reads the window back; the other
            // order would write the old value. With the settings window gone, nothing is set or
            // saved.
            settings->set_enable_overlay(enabled);
            env->save(*settings, { SettingId::overlay_enabled });
        }
    };
    return hooks;
}

std::function<void()> settings_window_reopen_action(const SettingsHandlerContext& context, SettingsHandlerSystem system)
{
    // The shared environment itself is passed on, not a reference, because the posted work may run
    // after this action has returned.
    return [env = make_env(context, std::move(system))] { post_settings_window_reopen(env); };
}

SettingsTakeOver settings_file_take_over(const SettingsHandlerContext& context, SettingsHandlerSystem system)
{
    // The closure owns its environment, so the take-over can be called long after this function
    // returns.
    return
        [env = make_env(context, std::move(system))](const AppSettings& values) { take_file_settings(*env, values); };
}

} // namespace vexilo
