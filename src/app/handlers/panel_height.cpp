/*
 * Turns a change of font size, panel width or the automatic-height switch into a new panel height
 * and carries it to the cells, both windows and the settings file. Each handler stores its value
 * in its cell and notes the layout write before it looks up the windows, so the cells change even
 * when a window is gone. With the automatic height on, update_overlay_size finds the height. The
 * save comes last because it reads the settings window, which must already hold the new height.
 */
#include "src/app/handlers/panel_height.h"

#include <algorithm>
#include <cmath>

#include "src/base/saturating.h"
#include "src/overlay/panel_size.h"

namespace vexilo {
namespace {

bool shows_panel(const OverlayWindow& overlay) { return overlay.get_panel_visible() && !overlay.get_dot_visible(); }

// A shown panel takes the new height (with its debug strip) and is fitted into its work area again.
void resize_shown_panel(const HandlerEnv& env, const OverlayWindow& overlay, std::int32_t panel_height)
{
    if (!shows_panel(overlay))
        return;
    // The resize call below is given no height, only the overlay, so the property has to be set
    // first.
    overlay.set_panel_height(static_cast<float>(panel_total_height(panel_height, overlay.get_debug_visible())));
    if (env.system.resize_window_to_panel)
        env.system.resize_window_to_panel(overlay);
    if (env.system.fit_window)
        env.system.fit_window(overlay);
}

void store_panel_height(const HandlerEnv& env, std::int32_t height)
{
    // A negative height would wrap to a huge unsigned value in the cast: -1 would become
    // 4294967295. It is stored as 0 instead.
    env.cells().overlay_panel_height->store(static_cast<std::uint32_t>(std::max(height, 0)));
}

} // namespace

void update_overlay_size(const HandlerEnv& env, const SettingsWindow& settings, const OverlayWindow& overlay,
                         std::int32_t width, float font_size)
{
    const auto [low, high] = setting_rules::overlay_width;
    const std::int32_t w = std::clamp(width, static_cast<std::int32_t>(low), static_cast<std::int32_t>(high));
    const bool unlimited = settings.get_unlimited_lines();
    const bool debug = overlay.get_debug_visible();
    const std::int32_t available =
        env.system.available_text_height ? env.system.available_text_height(overlay, w, debug, unlimited) : 0;

    const float text_height = overlay.get_text_height();
    const float line_height = overlay.get_line_height();
    std::int32_t height = 0;
    if (text_height > 0.0f) {
        // Without a line limit, or while the line height is not a positive number, the text's own
        // height is the cap and min() changes nothing. Otherwise, with a limit of 3 lines of 20
        // and a text 100 high, the cap is 60 and the panel is sized for 60.
        const float cap = unlimited || !(line_height > 0.0f)
            ? text_height
            : line_height * static_cast<float>(setting_rules::overlay_line_limit(settings.get_max_overlay_lines()));
        height = panel_height_for_text(std::min(text_height, cap), available);
    } else {
        // Nothing laid out yet: estimate from the text, the font and the line limit as set.
        height = estimate_panel_height(env.system.placement, overlay.get_translated_text(),
                                       settings.get_max_overlay_lines(), unlimited, w, font_size,
                                       overlay.get_font_family(), overlay.get_text_bold(), available);
    }

    // The slider and the cell hold the height without the debug strip; only resize_shown_panel
    // adds it.
    settings.set_panel_height(static_cast<float>(height));
    store_panel_height(env, height);
    resize_shown_panel(env, overlay, height);
}

void apply_translated_font_size(const HandlerEnv& env, float size)
{
    const float font_size = setting_rules::translated_font_size(size);
    // A broken lock keeps nothing: the height is then rescaled as if the size had not changed.
    const float old_size = env.cells().translated_font_size->exchange(font_size).value_or(font_size);
    env.note_layout_write();

    const std::optional<OverlayWindow> overlay = env.overlay();
    const std::optional<SettingsWindow> settings = env.settings();
    if (!settings) {
        // Without the settings window there is no automatic-height switch to read and nothing to
        // save from, so only the font changes.
        if (overlay)
            overlay->set_font_size(font_size);
        return;
    }
    if (settings->get_auto_panel_height()) {
        if (overlay) {
            // Set before the call below, which reads the text and line heights back from the
            // overlay. The estimate gets the size as an argument.
            overlay->set_font_size(font_size);
            update_overlay_size(env, *settings, *overlay, saturating_round_i32(overlay->get_panel_width()), font_size);
        }
    } else {
        // Needs the size from before the change, which is why the cell was exchanged above and not
        // just stored.
        const std::int32_t height = rescale_panel_height(settings->get_panel_height(), old_size, font_size);
        settings->set_panel_height(static_cast<float>(height));
        store_panel_height(env, height);
        if (overlay) {
            resize_shown_panel(env, *overlay, height);
            overlay->set_font_size(font_size);
        }
    }
    env.save(*settings);
}

void apply_overlay_width(const HandlerEnv& env, float width)
{
    const float w = setting_rules::overlay_width(width);
    const std::int32_t whole = saturating_whole_to_i32(w);
    env.cells().overlay_width->store(saturating_round_u32(w));
    env.note_layout_write();

    const std::optional<SettingsWindow> settings = env.settings();
    // Shows the value after the setting's rule, which may differ from the one passed in.
    if (settings)
        settings->set_panel_width(w);
    if (const std::optional<OverlayWindow> overlay = env.overlay()) {
        // The dot keeps its own size.
        if (!overlay->get_dot_visible()) {
            overlay->set_panel_width(w);
            if (env.system.fit_window)
                env.system.fit_window(*overlay);
        }
        // Runs for the dot too: the slider and the cell get the new height, while
        // resize_shown_panel leaves the window alone.
        if (settings && settings->get_auto_panel_height())
            update_overlay_size(env, *settings, *overlay, whole, settings->get_translated_text_size());
    }
    if (settings)
        env.save(*settings);
}

void apply_overlay_auto_height_enabled(const HandlerEnv& env, bool enabled)
{
    env.cells().overlay_auto_height_enabled->store(enabled);
    env.note_layout_write();
    const std::optional<SettingsWindow> settings = env.settings();
    if (!settings)
        return;
    settings->set_auto_panel_height(enabled);
    // Turning it off keeps the last computed height in the cell and the slider.
    if (enabled) {
        // The width comes from the settings window, as the overlay's own is not updated while the
        // dot is shown.
        if (const std::optional<OverlayWindow> overlay = env.overlay())
            update_overlay_size(env, *settings, *overlay, saturating_round_i32(settings->get_panel_width()),
                                settings->get_translated_text_size());
    }
    env.save(*settings);
}

} // namespace vexilo
