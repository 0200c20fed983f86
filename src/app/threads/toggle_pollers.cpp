/*
 * Turns running Shift-tap counts into toggles: each poller keeps the count it last saw, and a step
 * posts only when the count has moved by an odd number. The new count is stored before the post,
 * so a later step does not repeat a refused one. The total posted with a dot tap goes on to
 * dot_tap_view on the UI thread.
 */
#include "src/app/threads/toggle_pollers.h"

#include <utility>

namespace vexilo {

// m_last is declared after m_count, so the counter can be read here; taps made before construction
// count as already seen.
OverlayTogglePoller::OverlayTogglePoller(std::function<std::uint64_t()> triple_shift_count,
                                         std::function<bool()> post_toggle)
    : m_count(std::move(triple_shift_count)), m_post_toggle(std::move(post_toggle)), m_last(m_count())
{
}

bool OverlayTogglePoller::step()
{
    const std::uint64_t count = m_count();
    if (count == m_last)
        return true;
    // Only the parity matters, so a count that wrapped around still toggles correctly.
    const bool odd = ((count ^ m_last) & 1u) != 0;
    m_last = count;
    return !odd || m_post_toggle();
}

DotTogglePoller::DotTogglePoller(std::function<std::uint64_t()> shift_tap_total,
                                 std::shared_ptr<LastPanelViewCell> last_panel_view,
                                 std::function<bool(OverlayView, std::uint64_t)> post_tap)
    : m_total(std::move(shift_tap_total)),
      m_last_panel_view(std::move(last_panel_view)),
      m_post_tap(std::move(post_tap)),
      m_last(m_total())
{
}

bool DotTogglePoller::step()
{
    const std::uint64_t total = m_total();
    const std::uint64_t difference = total - m_last;
    if (difference == 0)
        return true;
    m_last = total;
    if ((difference & 1u) == 0)
        return true;
    // An empty outer optional and an unset view fold into one empty case, which returns true.
    std::optional<OverlayView> last_panel = m_last_panel_view->load().value_or(std::nullopt);
    return !last_panel || m_post_tap(std::move(*last_panel), total);
}

std::optional<OverlayView> dot_tap_view(bool overlay_face_shown, DotToggledCell& dot_toggled, std::uint64_t tap_total,
                                        const OverlayView& last_panel)
{
    if (!overlay_face_shown)
        return std::nullopt;
    return dot_toggle_view(dot_toggled, tap_total, last_panel);
}

} // namespace vexilo
