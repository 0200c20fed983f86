#pragma once
// The work the worker and its background threads hand to the UI thread, one function per posted
// closure. Each runs on the UI thread inside the event loop, upgrades the overlay's weak handle first and
// does nothing when the overlay is gone. Windows only (defined in ui_closures_win32.cpp); the header is
// portable.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/anchor/anchor_snapshot.h"
#include "src/app/settings_snapshot/settings_snapshot.h"
#include "src/app/shared_settings/shared_settings.h"
#include "src/app/threads/face_watch.h"
#include "src/app/threads/settings_window_hooks.h"
#include "src/app/threads/ui_post.h"
#include "src/app/threads/worker_loop.h"
#include "src/app/worker/worker_shared.h"
#include "src/overlay/overlay_view.h"
#include "src/overlay/placement_seams.h"
#include "ui/overlay_window.h"

namespace vexilo {

// What the worker's view and mirrored values meet on the UI thread: the overlay, the cells the UI thread
// keeps, the snapshot that counts the UI thread's layout writes (empty: every post counts as current),
// the settings window's hooks and the placement rules for re-fitting a view.
struct WorkerUiTarget {
    OverlayWindowWeak overlay;
    SharedSettings cells;
    SharedSettingsSnapshot snapshot;
    std::shared_ptr<const SettingsWindowHooks> hooks;
    PlacementSeams placement;
    // Told whether each applied view shows a face; may be empty.
    std::shared_ptr<FaceWatch> face_watch;

    // Whether a value worked out from a snapshot showing `seen` layout writes is still current.
    bool is_current(LayoutWriteCount seen) const { return !snapshot || snapshot->is_current(seen); }
};

// The worker's view: the one-time styling (guarded by the styled cell; a failure is retried with the next
// view), the view itself (re-fitted to the layout the UI thread has now when a layout write came after
// the snapshot it was made from), the move to the tracked anchor when one came along, and with the
// automatic panel height on, its re-measuring through the settings window's hook.
void apply_view_on_ui(const WorkerUiTarget& target, const OverlayView& view,
                      const std::optional<AnchorSnapshot>& anchor, bool auto_height, LayoutWriteCount seen);

// The worker's mirrored layout values, each dropped when a layout write came after the snapshot it was
// taken from (the UI thread has applied a newer value itself); the width is not applied while the dot is
// shown.
void apply_mirrored_panel_width(const WorkerUiTarget& target, float width, LayoutWriteCount seen);
void apply_mirrored_status_bar_height(const WorkerUiTarget& target, float thickness, LayoutWriteCount seen);
void apply_mirrored_font_size(const WorkerUiTarget& target, float size, LayoutWriteCount seen);
void apply_mirrored_font_family(const WorkerUiTarget& target, std::string family, LayoutWriteCount seen);

// The AI request's status colours while the panel is shown.
void show_status_pending(const OverlayWindowWeak& overlay);
void show_status_sending(const OverlayWindowWeak& overlay);

// The anchor tracker's move of a shown panel or dot.
void place_anchor_on_ui(const OverlayWindowWeak& overlay, const AnchorSnapshot& anchor);

// A single Shift tap with the worker's last panel view: the dot or the panel, only while one of them is
// shown (dot_tap_view); the panel re-fitted to the layout the UI thread has now.
void show_dot_tap_on_ui(const WorkerUiTarget& target, DotToggledCell& dot_toggled, std::uint64_t tap_total,
                        const OverlayView& last_panel);

// A triple Shift tap: flips overlay_enabled, shows the new state in the settings window and saves it
// (through the hook), and hides the overlay with "Overlay disabled" when it is now off (a switch-off
// hide, which the worker counts).
void toggle_overlay_enabled(const OverlayWindowWeak& overlay, const SharedSettings& cells,
                            const SettingsWindowHooks& hooks);

// The refresh pulse: while the overlay shows the panel or the dot, fits its window into the work area of
// its monitor. Tells the watch (when given) whether a face is shown.
void refresh_pulse(const OverlayWindowWeak& overlay, FaceWatch* watch = nullptr);

// The worker loop's posts, each a closure of the above queued through post.
WorkerUiPosts worker_ui_posts(UiPost post, std::shared_ptr<const WorkerUiTarget> target);

} // namespace vexilo
