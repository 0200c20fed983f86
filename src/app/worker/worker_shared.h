#pragma once
// The worker's records shared with its background threads: the last full panel view it posted (read by
// the dot toggle), the anchor the anchor tracker found after a click (taken by the worker), and whether the
// overlay shows the dot by the dot toggle's choice. Each record is its own reference-counted cell; the
// locks are held only to copy, take or replace the content and never nested. A broken lock skips the read
// or write it guards. Any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "src/anchor/anchor_snapshot.h"
#include "src/base/guarded.h"
#include "src/overlay/overlay_view.h"

namespace vexilo {

// The caret the anchor tracker found after a click, with that click's sequence number.
struct TrackedAnchor {
    std::uint64_t click_sequence = 0;
    AnchorSnapshot anchor;

    bool operator==(const TrackedAnchor&) const = default;
};

using LastPanelViewCell = Guarded<std::optional<OverlayView>>;
using TrackedAnchorCell = Guarded<std::optional<TrackedAnchor>>;

// A flag that one side overwrites and the other flips; relaxed, like every cell the worker shares.
class DotToggledCell {
public:
    explicit DotToggledCell(bool initial = false) noexcept : m_value(initial) {}
    DotToggledCell(const DotToggledCell&) = delete;
    DotToggledCell& operator=(const DotToggledCell&) = delete;

    bool load() const noexcept { return m_value.load(std::memory_order_relaxed); }
    void store(bool value) noexcept { m_value.store(value, std::memory_order_relaxed); }
    // Negates the flag in one atomic step and gives the value it held before.
    bool flip() noexcept
    {
        bool previous = m_value.load(std::memory_order_relaxed);
        while (!m_value.compare_exchange_weak(previous, !previous, std::memory_order_relaxed)) {}
        return previous;
    }

private:
    std::atomic<bool> m_value;
};

struct WorkerShared {
    std::shared_ptr<LastPanelViewCell> last_panel_view;
    std::shared_ptr<TrackedAnchorCell> tracked_anchor;
    std::shared_ptr<DotToggledCell> dot_toggled;

    // All three empty (no view, no anchor, flag clear).
    static WorkerShared create();
};

// The same view with the panel hidden and the dot shown, without the alert, 22 by 22 logical pixels.
OverlayView to_dot_view(OverlayView view);

// Flips the flag; gives the view as it is when the flag was set before the flip, else its dot.
OverlayView dot_toggle_view(DotToggledCell& dot_toggled, const OverlayView& view);

// Takes the tracked anchor out (the cell is left empty); it is kept only when it belongs to the given
// click. A broken lock gives none.
std::optional<AnchorSnapshot> take_tracked_anchor(TrackedAnchorCell& cell, std::uint64_t click_sequence);

} // namespace vexilo
