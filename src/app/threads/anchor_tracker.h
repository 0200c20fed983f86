#pragma once
// The anchor tracker: after a click, follows the caret into which the user types and moves the overlay to
// it at once, without waiting for the worker's next cycle. One step every 20 ms while it tracks, on a
// thread of its own.
//
// A new click clears the tracked anchor and waits for typing, unless the settings window is in front
// (nothing is tracked) or "Anchor at last click only" is on (the overlay goes to the click point at once).
// The first typed key after the click opens a 1 s window in which UI Automation's caret is queried: the
// overlay moves to the caret as soon as it differs from the first one seen, or 160 ms after typing
// began, or at the deadline to the first caret seen. The anchor it moves to is also stored, with its
// click, for the worker's next posted view. Outside a tracking window the thread sleeps until a click
// or a key.
//
// Everything it asks of the system comes in through AnchorTrackerSystem. step() is false once a post was
// refused (the thread then ends).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "src/anchor/anchor_snapshot.h"
#include "src/app/shared_settings/shared_settings.h"
#include "src/app/worker/worker_shared.h"
#include "src/base/error.h"
#include "src/hotkey/input_counters.h"
#include "src/model/engine_clock.h"

namespace vexilo {

inline constexpr auto anchor_tracking_window = std::chrono::seconds(1);
inline constexpr auto anchor_tracking_maturity = std::chrono::milliseconds(160);

struct AnchorTrackerSystem {
    std::function<std::optional<LastClick>()> last_click;
    std::function<std::uint64_t()> typed_key_count;
    // The foreground window's handle as an integer; 0 when there is none.
    std::function<std::uintptr_t()> foreground_window;
    // The UI Automation caret or selection; empty when the tracker has no UI Automation client.
    std::function<Result<std::optional<AnchorSnapshot>>()> caret_anchor;
    // The box at a click point.
    std::function<Result<AnchorSnapshot>(std::int32_t x, std::int32_t y)> click_anchor;
    std::function<EngineInstant()> now;
};

struct AnchorTrackerCells {
    SharedBool last_click_only_enabled;
    SharedNativeHandle settings_window_handle;
    std::shared_ptr<TrackedAnchorCell> tracked_anchor;
};

class AnchorTracker {
public:
    // place_anchor posts the overlay's move to the anchor; false when the post was refused.
    AnchorTracker(AnchorTrackerCells cells, std::function<bool(const AnchorSnapshot&)> place_anchor,
                  AnchorTrackerSystem system);

    bool step();
    // True while a tracking window is open. Otherwise the next step has work only after a new click or
    // a typed key, so the thread may sleep until the hooks report one.
    bool tracking() const { return m_deadline.has_value(); }

private:
    bool settings_window_in_front() const;
    bool place_and_track(const AnchorSnapshot& anchor);

    AnchorTrackerCells m_cells;
    std::function<bool(const AnchorSnapshot&)> m_place_anchor;
    AnchorTrackerSystem m_system;

    std::uint64_t m_last_sequence = 0;
    std::uint64_t m_typed_base = 0;
    bool m_settled = true;
    std::optional<EngineInstant> m_typing_start;
    std::optional<EngineInstant> m_deadline;
    std::optional<AnchorSnapshot> m_candidate;
};

} // namespace vexilo
