#include "src/app/threads/anchor_tracker.h"

#include <utility>

namespace vexilo {

AnchorTracker::AnchorTracker(AnchorTrackerCells cells, std::function<bool(const AnchorSnapshot&)> place_anchor,
                             AnchorTrackerSystem system)
    : m_cells(std::move(cells)), m_place_anchor(std::move(place_anchor)), m_system(std::move(system))
{
    if (const std::optional<LastClick> click = m_system.last_click())
        m_last_sequence = click->sequence;
    m_typed_base = m_system.typed_key_count();
}

bool AnchorTracker::settings_window_in_front() const
{
    const std::uintptr_t handle = m_cells.settings_window_handle->load();
    return handle != 0 && handle == m_system.foreground_window();
}

bool AnchorTracker::place_and_track(const AnchorSnapshot& anchor)
{
    if (!m_place_anchor(anchor))
        return false;
    // A broken lock skips the store; the overlay has moved all the same.
    m_cells.tracked_anchor->store(TrackedAnchor { m_last_sequence, anchor });
    return true;
}

bool AnchorTracker::step()
{
    const bool last_click_only = m_cells.last_click_only_enabled->load();

    if (const std::optional<LastClick> click = m_system.last_click(); click && click->sequence != m_last_sequence) {
        m_last_sequence = click->sequence;
        m_typed_base = m_system.typed_key_count();
        m_settled = false;
        m_typing_start.reset();
        m_deadline.reset();
        m_candidate.reset();
        m_cells.tracked_anchor->store(std::nullopt);
        if (settings_window_in_front()) {
            m_settled = true;
        } else if (last_click_only) {
            // An anchor that cannot be built is dropped; the worker places the next view anyway.
            if (Result<AnchorSnapshot> anchor = m_system.click_anchor(click->x, click->y)) {
                if (!m_place_anchor(*anchor))
                    return false;
            }
            m_settled = true;
        }
    }

    if (!m_settled && !m_deadline && !last_click_only && m_system.typed_key_count() != m_typed_base) {
        const EngineInstant now = m_system.now();
        m_settled = true;
        m_typing_start = now;
        m_deadline = now + anchor_tracking_window;
        m_candidate.reset();
    }

    if (!m_deadline)
        return true;

    std::optional<AnchorSnapshot> caret;
    if (m_system.caret_anchor) {
        // A failed query counts as no caret.
        if (Result<std::optional<AnchorSnapshot>> found = m_system.caret_anchor())
            caret = std::move(*found);
    }
    const EngineInstant now = m_system.now();
    if (caret) {
        const bool changed = m_candidate && m_candidate->target != caret->target;
        if (!m_candidate)
            m_candidate = caret;
        const bool matured = now - *m_typing_start >= anchor_tracking_maturity;
        if (changed || matured) {
            m_typing_start.reset();
            m_deadline.reset();
            m_candidate.reset();
            return place_and_track(*caret);
        }
    } else if (now >= *m_deadline) {
        std::optional<AnchorSnapshot> candidate = std::exchange(m_candidate, std::nullopt);
        m_typing_start.reset();
        m_deadline.reset();
        if (candidate)
            return place_and_track(*candidate);
    }
    return true;
}

} // namespace vexilo
