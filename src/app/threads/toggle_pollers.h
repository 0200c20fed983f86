#pragma once
// The two Shift-key pollers, one step each. The threads step at each key event the hooks report and when
// a pending Shift sequence ends by itself, the only moments the counts change (input_listener.h).
//
// OverlayTogglePoller: three quick Shift taps switch the whole overlay on or off. When the triple-tap
// count has moved by an odd number since the last look, it posts the toggle.
//
// DotTogglePoller: one Shift tap switches a shown panel to the dot and back. When the single-tap total
// has moved by an odd number, it posts the last full panel view the worker sent with the new total, for the
// UI thread to show as the dot or the panel (dot_tap_view); without such a view the taps are consumed and
// nothing happens.
// An even, non-zero difference is consumed without a toggle.
//
// Each belongs to its own thread; step() is false once a post was refused (the thread then ends).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "src/app/worker/worker_shared.h"
#include "src/overlay/overlay_view.h"

namespace vexilo {

class OverlayTogglePoller {
public:
    OverlayTogglePoller(std::function<std::uint64_t()> triple_shift_count, std::function<bool()> post_toggle);
    bool step();

private:
    std::function<std::uint64_t()> m_count;
    std::function<bool()> m_post_toggle;
    std::uint64_t m_last;
};

class DotTogglePoller {
public:
    DotTogglePoller(std::function<std::uint64_t()> shift_tap_total, std::shared_ptr<LastPanelViewCell> last_panel_view,
                    std::function<bool(OverlayView last_panel, std::uint64_t tap_total)> post_tap);
    bool step();

private:
    std::function<std::uint64_t()> m_total;
    std::shared_ptr<LastPanelViewCell> m_last_panel_view;
    std::function<bool(OverlayView, std::uint64_t)> m_post_tap;
    std::uint64_t m_last;
};

// On the UI thread, for the Shift taps up to `tap_total` with the worker's last panel view: only while the
// overlay shows the panel or the dot do the taps act; they flip the dot flag and give the view to show
// (the panel when the flag was set before, else its dot). While the overlay shows nothing (hidden or
// switched off) they do nothing, so a stale panel never comes back; nor when the worker's posted view
// already counts them (it read the total first and shows the face they chose).
std::optional<OverlayView> dot_tap_view(bool overlay_face_shown, DotToggledCell& dot_toggled, std::uint64_t tap_total,
                                        const OverlayView& last_panel);

} // namespace vexilo
