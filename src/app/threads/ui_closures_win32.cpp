/*
 * Carries out on the UI thread what the worker, the anchor tracker and the Shift pollers ask of
 * the overlay. worker_ui_posts wraps the worker's requests as closures; when one runs, it upgrades
 * the weak window handle and then changes the window. Layout values and views carry the
 * layout-write count they were made from: a stale value is dropped, while a stale view is
 * re-fitted to the current cells and still shown.
 */
#include "src/app/threads/ui_closures.h"

#include <algorithm>
#include <utility>

#include "src/app/threads/toggle_pollers.h"
#include "src/base/saturating.h"
#include "src/overlay_window/overlay_window_ops_win32.h"
#include "src/overlay/placement.h"
#include "src/win32/toolkit_window.h"

namespace vexilo {
namespace {

// Visibility is read from the window itself, so callers see what it shows now and not what a
// queued view asked for.
bool shows_a_face(const OverlayWindow& overlay) { return overlay.get_panel_visible() || overlay.get_dot_visible(); }

// The layout as the UI thread has it now: its cells, and the overlay's font where the cell cannot be read.
PanelLayout current_panel_layout(const SharedSettings& cells, const OverlayWindow& overlay,
                                 const std::string& font_family)
{
    // The cells are unsigned and the layout is signed: a value above 2147483647 is held at that
    // limit instead of turning negative.
    const auto to_i32 = [](std::uint32_t value) { return saturating_i32(static_cast<std::int64_t>(value)); };
    return PanelLayout {
        .debug_visible = cells.debug_overlay_enabled->load(),
        .line_limit = to_i32(cells.overlay_line_limit->load()),
        .unlimited_lines = cells.overlay_unlimited_lines_enabled->load(),
        .width = to_i32(cells.overlay_width->load()),
        .auto_height = cells.overlay_auto_height_enabled->load(),
        .fixed_height = to_i32(cells.overlay_panel_height->load()),
        .font_size =
            setting_rules::translated_font_size(cells.translated_font_size->load().value_or(overlay.get_font_size())),
        .font_family = font_family,
    };
}

} // namespace

void apply_view_on_ui(const WorkerUiTarget& target, const OverlayView& view,
                      const std::optional<AnchorSnapshot>& anchor, bool auto_height, LayoutWriteCount seen)
{
    const std::optional<OverlayWindow> window = overlay_window_upgrade(target.overlay);
    if (!window)
        return;
    // A styling that fails leaves the guard unset, so the next view tries again.
    (void)style_overlay_window(overlay_window_get_window(*window), *target.cells.overlay_window_styled);
    // A view made at count 4 that runs after the fifth layout write takes the second branch. It is
    // not dropped like a mirrored value, because the worker has recorded it as sent and would not
    // post an equal view again.
    if (target.is_current(seen)) {
        apply_view(*window, view);
    } else {
        // Made before the user's latest layout edit: sized as the worker would size it now.
        const std::string family = window->get_font_family();
        apply_view(*window, refit_view(target.placement, view, current_panel_layout(target.cells, *window, family)));
        // The flag that came with the view is as old as its layout, so the height decision below
        // has to use the cell too.
        auto_height = target.cells.overlay_auto_height_enabled->load();
    }
    // Noted after the view is applied, so the watch learns the new state and not the one before
    // it.
    if (target.face_watch)
        target.face_watch->note(shows_a_face(*window));
    if (anchor)
        place_at_anchor(*window, *anchor);
    // Both the hooks pointer and the hook inside it may be empty. The width and font size come
    // from the window after the view and anchor were applied, with the width rounded to an
    // integer.
    if (auto_height && target.hooks && target.hooks->update_overlay_size)
        target.hooks->update_overlay_size(*window, saturating_round_i32(window->get_panel_width()),
                                          window->get_font_size());
}

void apply_mirrored_panel_width(const WorkerUiTarget& target, float width, LayoutWriteCount seen)
{
    // Dropping a stale value loses nothing for good: once the worker reads a snapshot with a
    // different write count, it forgets what it has mirrored and posts every value again.
    if (!target.is_current(seen))
        return;
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(target.overlay);
        window && !window->get_dot_visible())
        window->set_panel_width(width);
}

void apply_mirrored_status_bar_height(const WorkerUiTarget& target, float thickness, LayoutWriteCount seen)
{
    if (!target.is_current(seen))
        return;
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(target.overlay))
        window->set_status_bar_height(thickness);
}

void apply_mirrored_font_size(const WorkerUiTarget& target, float size, LayoutWriteCount seen)
{
    if (!target.is_current(seen))
        return;
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(target.overlay))
        window->set_font_size(size);
}

void apply_mirrored_font_family(const WorkerUiTarget& target, std::string family, LayoutWriteCount seen)
{
    if (!target.is_current(seen))
        return;
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(target.overlay))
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

void show_dot_tap_on_ui(const WorkerUiTarget& target, DotToggledCell& dot_toggled, std::uint64_t tap_total,
                        const OverlayView& last_panel)
{
    const std::optional<OverlayWindow> window = overlay_window_upgrade(target.overlay);
    if (!window)
        return;
    // Whether a face is shown is checked when the closure runs, not when the key was tapped, so an
    // overlay hidden in between stays hidden. An empty result also covers taps that the worker's
    // own view has already counted.
    const std::optional<OverlayView> view = dot_tap_view(shows_a_face(*window), dot_toggled, tap_total, last_panel);
    if (!view)
        return;
    // The panel comes back sized for the layout as it is now, not as it was when the worker sent it.
    const std::string family = window->get_font_family();
    apply_view(*window, refit_view(target.placement, *view, current_panel_layout(target.cells, *window, family)));
}

void toggle_overlay_enabled(const OverlayWindowWeak& overlay, const SharedSettings& cells,
                            const SettingsWindowHooks& hooks)
{
    // The flip is a load followed by a store, not one atomic step, so it relies on the UI thread
    // being the one that writes this cell.
    const bool enabled = !cells.overlay_enabled->load();
    cells.overlay_enabled->store(enabled);
    if (hooks.set_enable_overlay_and_save)
        hooks.set_enable_overlay_and_save(enabled);
    // Switching on shows nothing here; the worker's next cycle finds the cell set and posts a
    // view.
    if (enabled)
        return;
    if (const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay)) {
        apply_view(*window, hidden_view(overlay_disabled_status));
        // The worker compares this count in each cycle and forgets its last sent view when it
        // moved. Without it, switching off and on between two cycles would leave the overlay
        // empty, since the worker would take its unchanged view as still on screen.
        cells.note_switch_off_hide();
    }
}

void refresh_pulse(const OverlayWindowWeak& overlay, FaceWatch* watch)
{
    const std::optional<OverlayWindow> window = overlay_window_upgrade(overlay);
    // A window that is gone counts as showing no face, and the watch is still told so.
    const bool face = window && shows_a_face(*window);
    if (face)
        fit_window(*window);
    if (watch)
        watch->note(face);
}

// Each post has two layers: the outer function runs on the calling thread and returns whether the
// loop took the closure, and the inner one runs later on the UI thread. The shared target stays
// alive as long as a queued closure holds it.
WorkerUiPosts worker_ui_posts(UiPost post, std::shared_ptr<const WorkerUiTarget> target)
{
    // Every closure carries its own copies: the worker's memory may be gone by the time it runs.
    WorkerUiPosts posts;
    posts.panel_width = [post, target](float width, LayoutWriteCount seen) {
        return post([target, width, seen] { apply_mirrored_panel_width(*target, width, seen); });
    };
    posts.status_bar_height = [post, target](float thickness, LayoutWriteCount seen) {
        return post([target, thickness, seen] { apply_mirrored_status_bar_height(*target, thickness, seen); });
    };
    posts.font_size = [post, target](float size, LayoutWriteCount seen) {
        return post([target, size, seen] { apply_mirrored_font_size(*target, size, seen); });
    };
    posts.font_family = [post, target](std::string family, LayoutWriteCount seen) {
        // The inner closure is not mutable, so its captured family is const and is copied into the
        // by-value parameter when it runs.
        return post([target, family = std::move(family), seen] { apply_mirrored_font_family(*target, family, seen); });
    };
    // This post carries no write count; the language index goes along with the name, so the hook
    // can tell which language the name belongs to.
    posts.language_name = [post, target](std::int32_t language, std::string name) {
        return post([target, language, name = std::move(name)] {
            if (target->hooks && target->hooks->set_selected_language_name)
                target->hooks->set_selected_language_name(language, name);
        });
    };
    posts.view = [post, target](OverlayView view, std::optional<AnchorSnapshot> anchor, bool auto_height,
                                LayoutWriteCount seen) {
        return post([target, view = std::move(view), anchor, auto_height, seen] {
            apply_view_on_ui(*target, view, anchor, auto_height, seen);
        });
    };
    // The status closures need only the window, so they hold its weak handle and not the whole
    // target.
    const OverlayWindowWeak overlay = target->overlay;
    posts.status_pending = [post, overlay] { return post([overlay] { show_status_pending(overlay); }); };
    posts.status_sending = [post, overlay] { return post([overlay] { show_status_sending(overlay); }); };
    return posts;
}

} // namespace vexilo
