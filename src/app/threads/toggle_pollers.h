#pragma once
// The two Shift-key pollers, one step each (the threads call step() every 15 ms).
//
// OverlayTogglePoller: three quick Shift taps switch the whole overlay on or off. When the triple-tap
// count has moved by an odd number since the last look, it posts the toggle.
//
// DotTogglePoller: one Shift tap switches a shown panel to the dot and back. When the single-tap total
// has moved by an odd number, it posts the last full panel view the worker sent, for the UI thread to show
// as the dot or the panel (dot_tap_view); without such a view the taps are consumed and nothing happens.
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
                    std::function<bool(OverlayView last_panel)> post_tap);
    bool step();

private:
    std::function<std::uint64_t()> m_total;
    std::shared_ptr<LastPanelViewCell> m_last_panel_view;
    std::function<bool(OverlayView)> m_post_tap;
    std::uint64_t m_last;
};

// On the UI thread, for a Shift tap with the worker's last panel view: only while the overlay shows the
// panel or the dot does the tap act; it flips the dot flag and gives the view to show (the panel when the
// flag was set before, else its dot). While the overlay shows nothing (hidden or switched off) the tap
// does nothing, so a stale panel never comes back.
std::optional<OverlayView> dot_tap_view(bool overlay_face_shown, DotToggledCell& dot_toggled,
                                        const OverlayView& last_panel);

} // namespace vexilo
