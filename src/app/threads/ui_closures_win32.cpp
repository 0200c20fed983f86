#include "src/app/threads/ui_closures.h"

#include <utility>

#include "src/app/threads/toggle_pollers.h"
#include "src/base/saturating.h"
#include "src/overlay/overlay_window_ops_win32.h"
#include "src/overlay/placement.h"
#include "src/win32/toolkit_window.h"

namespace vexilo {
namespace {

bool shows_a_face(const OverlayWindow& overlay) { return overlay.get_panel_visible() || overlay.get_dot_visible(); }

} // namespace

void apply_view_on_ui(const OverlayWindowWeak& overlay, RelaxedCell<bool>& styled, const SettingsWindowHooks& hooks,
                      const OverlayView& view, const std::optional<AnchorSnapshot>& anchor, bool auto_height)
{
    const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay);
    if (!window)
        return;
    // A styling that fails leaves the guard unset, so the next view tries again.
    (void)style_overlay_window(overlay_window_get_window(*window), styled);
    apply_view(*window, view);
    if (anchor)
        place_at_anchor(*window, *anchor);
    if (auto_height && hooks.update_overlay_size)
        hooks.update_overlay_size(*window, saturating_round_i32(window->get_panel_width()), window->get_font_size());
}

void apply_mirrored_panel_width(const OverlayWindowWeak& overlay, float width)
{
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay);
        window && !window->get_dot_visible())
        window->set_panel_width(width);
}

void apply_mirrored_status_bar_height(const OverlayWindowWeak& overlay, float thickness)
{
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay))
        window->set_status_bar_height(thickness);
}

void apply_mirrored_font_size(const OverlayWindowWeak& overlay, float size)
{
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay))
        window->set_font_size(size);
}

void apply_mirrored_font_family(const OverlayWindowWeak& overlay, std::string family)
{
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay))
        window->set_font_family(std::move(family));
}

void show_status_pending(const OverlayWindowWeak& overlay)
{
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay))
        set_status_pending(*window);
}

void show_status_sending(const OverlayWindowWeak& overlay)
{
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay))
        set_status_sending(*window);
}

void place_anchor_on_ui(const OverlayWindowWeak& overlay, const AnchorSnapshot& anchor)
{
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay))
        place_at_anchor(*window, anchor);
}

void show_dot_tap_on_ui(const OverlayWindowWeak& overlay, DotToggledCell& dot_toggled, std::uint64_t tap_total,
                        const OverlayView& last_panel)
{
    const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay);
    if (!window)
        return;
    if (const std::optional<OverlayView> view = dot_tap_view(shows_a_face(*window), dot_toggled, tap_total, last_panel))
        apply_view(*window, *view);
}

void toggle_overlay_enabled(const OverlayWindowWeak& overlay, RelaxedCell<bool>& overlay_enabled,
                            const SettingsWindowHooks& hooks)
{
    const bool enabled = !overlay_enabled.load();
    overlay_enabled.store(enabled);
    if (hooks.set_enable_overlay_and_save)
        hooks.set_enable_overlay_and_save(enabled);
    if (enabled)
        return;
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay))
        apply_view(*window, hidden_view(overlay_disabled_status));
}

void refresh_pulse(const OverlayWindowWeak& overlay)
{
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay); window && shows_a_face(*window))
        fit_window(*window);
}

WorkerUiPosts worker_ui_posts(UiPost post, OverlayWindowWeak overlay, SharedBool styled,
                              std::shared_ptr<const SettingsWindowHooks> hooks)
{
    // Every closure carries its own copies: the worker's memory may be gone by the time it runs.
    WorkerUiPosts posts;
    posts.panel_width = [post, overlay](float width) {
        return post([overlay, width] { apply_mirrored_panel_width(overlay, width); });
    };
    posts.status_bar_height = [post, overlay](float thickness) {
        return post([overlay, thickness] { apply_mirrored_status_bar_height(overlay, thickness); });
    };
    posts.font_size = [post, overlay](float size) {
        return post([overlay, size] { apply_mirrored_font_size(overlay, size); });
    };
    posts.font_family = [post, overlay](std::string family) {
        return post([overlay, family = std::move(family)] { apply_mirrored_font_family(overlay, family); });
    };
    posts.language_name = [post, hooks](std::string name) {
        return post([hooks, name = std::move(name)] {
            if (hooks->set_selected_language_name)
                hooks->set_selected_language_name(name);
        });
    };
    posts.view = [post, overlay, styled, hooks](OverlayView view, std::optional<AnchorSnapshot> anchor,
                                                bool auto_height) {
        return post([overlay, styled, hooks, view = std::move(view), anchor, auto_height] {
            apply_view_on_ui(overlay, *styled, *hooks, view, anchor, auto_height);
        });
    };
    posts.status_pending = [post, overlay] { return post([overlay] { show_status_pending(overlay); }); };
    posts.status_sending = [post, overlay] { return post([overlay] { show_status_sending(overlay); }); };
    return posts;
}

} // namespace vexilo
