#pragma once
// WorkerLoop: the worker thread's cycle around worker_step. Each cycle takes over the settings window's
// layout and font values (from the UI thread's snapshot, never from the window) for the overlay, decides
// the cycle's OverlayView (the step's, "Overlay disabled", "Coordinator error", or the last panel
// re-fitted while the settings window is in front), drops a view computed across a click, and posts a
// changed view to the UI thread together with the caret the anchor tracker found for the current click.
//
// A view equal to the last one posted is not posted again, unless the UI thread has hidden the overlay
// itself since, as it does when the overlay is switched off (SharedSettings::switch_off_hides).
//
// The worker writes none of the settings cells: it reads them, and the UI thread keeps them. What it
// posts back carries the count of layout writes of the snapshot it came from, so the UI thread can tell
// a post made before the user's newer edit (settings_snapshot.h).
//
// The thread body (worker_loop_win32.cpp) builds the step's parts, then runs one cycle every 80 ms until a
// view's post is refused. Everything the cycle asks of the system and of the UI thread comes in through
// WorkerLoopSystem and WorkerUiPosts, so it runs on fakes in tests. Worker thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "src/anchor/anchor_snapshot.h"
#include "src/app/settings_snapshot/settings_snapshot.h"
#include "src/app/shared_settings/shared_settings.h"
#include "src/app/worker/worker_shared.h"
#include "src/app/worker/worker_step.h"
#include "src/base/error.h"
#include "src/overlay/overlay_view.h"
#include "src/overlay/placement_seams.h"
#include "src/overlay/status_texts.h"

namespace vexilo {

// What the cycle reads of the system.
struct WorkerLoopSystem {
    // The foreground window's handle as an integer; 0 when there is none.
    std::function<std::uintptr_t()> foreground_window;
    // The sequence number of the last recorded left press; 0 when there is none.
    std::function<std::uint64_t()> click_sequence;
    // The Shift-tap total, recorded with each posted view's face. Read after the step, it counts at least
    // every tap the step's dot choice counted; a tap that ended in between is left to the next cycle.
    std::function<std::uint64_t()> shift_tap_total;
    // For re-fitting the last panel.
    PlacementSeams placement;
};

// What the cycle asks of the UI thread. Each posts a closure to the event loop and answers false when the
// loop refused it (it has ended). `seen` is the count of layout writes of the snapshot the value was
// worked out from: the UI thread applies a mirrored value only while that count is current, and re-fits a
// view made before a newer layout write to the layout it has now.
struct WorkerUiPosts {
    std::function<bool(float width, LayoutWriteCount seen)> panel_width; // unless the overlay shows the dot
    std::function<bool(float thickness, LayoutWriteCount seen)> status_bar_height;
    std::function<bool(float size, LayoutWriteCount seen)> font_size;
    std::function<bool(std::string family, LayoutWriteCount seen)> font_family;
    // Written into the settings window while it still shows that language.
    std::function<bool(std::int32_t language, std::string name)> language_name;
    // Applies the view, places it at the anchor when there is one, and re-measures the automatic panel
    // height when auto_height is on.
    std::function<bool(OverlayView view, std::optional<AnchorSnapshot> anchor, bool auto_height, LayoutWriteCount seen)>
        view;
    std::function<bool()> status_pending;
    std::function<bool()> status_sending;
};

// The decision of one cycle's step: worker_step over the worker's parts, or a fake.
using WorkerStepRunner =
    std::function<Result<OverlayView>(const WorkerCycleSettings& settings, const WorkerStatusCallbacks& callbacks)>;

class WorkerLoop {
public:
    WorkerLoop(SharedSettings cells, SharedSettingsSnapshot snapshot, WorkerShared shared, WorkerUiPosts posts,
               WorkerLoopSystem system);
    // The status callbacks refer to the loop itself.
    WorkerLoop(const WorkerLoop&) = delete;
    WorkerLoop& operator=(const WorkerLoop&) = delete;

    // One cycle, without its pause. False when the view's post was refused: the worker ends. An exception
    // anywhere in the cycle (the step's own errors are values) ends the cycle like a failed step: the view
    // "Coordinator error", never the worker.
    bool run_cycle(const WorkerStepRunner& step) noexcept;
    // The last cycle posted no view and the last view posted shows neither the panel nor the dot.
    bool quietly_showing_nothing() const
    {
        return !m_posted_last_cycle && m_last_sent && !m_last_sent->panel_visible && !m_last_sent->dot_visible;
    }
    // The last cycle posted no view.
    bool quiet() const { return !m_posted_last_cycle; }
    // The foreground window the last cycle saw; 0 when there was none.
    std::uintptr_t foreground() const { return m_foreground; }
    // The window the panel or dot last posted was placed for: the foreground window of the cycle that
    // posted it, kept while the settings window is in front (the panel then stays where it was); 0 once a
    // view that shows neither was posted.
    std::uintptr_t anchor_window() const { return m_anchor_window; }

private:
    bool unguarded_cycle(const WorkerStepRunner& step);
    bool show_cycle_error();
    void mirror_settings_window(const SettingsWindowSnapshot& window);
    WorkerCycleSettings cycle_settings(bool settings_in_front, const SettingsWindowSnapshot& window) const;

    SharedSettings m_cells;
    SharedSettingsSnapshot m_snapshot;
    WorkerShared m_shared;
    WorkerUiPosts m_posts;
    WorkerLoopSystem m_system;
    WorkerStatusCallbacks m_status_callbacks;

    // The mirrored values posted from the record that showed `seen` layout writes; empty: not posted yet.
    struct MirroredLayout {
        LayoutWriteCount seen = 0;
        std::optional<float> width;
        std::optional<float> bar;
        std::optional<float> font_size;
        std::optional<std::int32_t> font_index;
    };
    MirroredLayout m_mirrored;
    float m_font_size = 15.0f;
    std::string m_font_family;
    std::optional<std::string> m_posted_language_name;
    std::optional<OverlayView> m_last_sent;
    bool m_posted_last_cycle = false;
    std::uintptr_t m_foreground = 0;
    std::uintptr_t m_anchor_window = 0;
    std::uint64_t m_switch_off_hides = 0; // the cell's count as the last cycle saw it
};

} // namespace vexilo
