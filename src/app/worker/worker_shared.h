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

// Whether the overlay shows the dot by the dot toggle's choice, with the Shift-tap total that choice
// counts. The worker overwrites both with each view it posts; the dot toggle flips the flag only for taps
// newer than the recorded total, so a tap the worker has already shown is never applied a second time
// (which would leave the other face on screen until the worker's view next changed). Relaxed, like every
// cell the worker shares; the total is kept modulo 2^63 beside the flag in one atomic word.
class DotToggledCell {
public:
    explicit DotToggledCell(bool dot = false, std::uint64_t tap_total = 0) noexcept : m_packed(pack(dot, tap_total)) {}
    DotToggledCell(const DotToggledCell&) = delete;
    DotToggledCell& operator=(const DotToggledCell&) = delete;

    bool load() const noexcept { return (m_packed.load(std::memory_order_relaxed) & 1u) != 0; }
    void store(bool dot, std::uint64_t tap_total) noexcept
    {
        m_packed.store(pack(dot, tap_total), std::memory_order_relaxed);
    }
    // For the taps up to `tap_total`: negates the flag in one atomic step, records the total and gives the
    // value the flag held before; none, with nothing changed, when the recorded total already counts them.
    std::optional<bool> flip_for(std::uint64_t tap_total) noexcept
    {
        std::uint64_t previous = m_packed.load(std::memory_order_relaxed);
        for (;;) {
            if (counts(previous >> 1, tap_total))
                return std::nullopt;
            const bool dot = (previous & 1u) != 0;
            if (m_packed.compare_exchange_weak(previous, pack(!dot, tap_total), std::memory_order_relaxed))
                return dot;
        }
    }

private:
    static constexpr std::uint64_t pack(bool dot, std::uint64_t tap_total) noexcept
    {
        return (tap_total << 1) | (dot ? 1u : 0u);
    }
    // Whether `recorded` is `tap_total` or a later total, modulo 2^63 (so a wrapped total still compares).
    static constexpr bool counts(std::uint64_t recorded, std::uint64_t tap_total) noexcept
    {
        constexpr std::uint64_t modulus_mask = ~std::uint64_t { 0 } >> 1;
        return ((recorded - tap_total) & modulus_mask) < (std::uint64_t { 1 } << 62);
    }

    std::atomic<std::uint64_t> m_packed;
};

struct WorkerShared {
    std::shared_ptr<LastPanelViewCell> last_panel_view;
    std::shared_ptr<TrackedAnchorCell> tracked_anchor;
    std::shared_ptr<DotToggledCell> dot_toggled;

    // All three empty (no view, no anchor, flag clear).
    static WorkerShared make();
};

// The same view with the panel hidden and the dot shown, without the alert, 22 by 22 logical pixels.
OverlayView to_dot_view(OverlayView view);

// Flips the flag for the taps up to `tap_total`; gives the view as it is when the flag was set before the
// flip, else its dot, and none when the flag already counts those taps.
std::optional<OverlayView> dot_toggle_view(DotToggledCell& dot_toggled, std::uint64_t tap_total,
                                           const OverlayView& view);

// Takes the tracked anchor out (the cell is left empty); it is kept only when it belongs to the given
// click. A broken lock gives none.
std::optional<AnchorSnapshot> take_tracked_anchor(TrackedAnchorCell& cell, std::uint64_t click_sequence);

} // namespace vexilo
