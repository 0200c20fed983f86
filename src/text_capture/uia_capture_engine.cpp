#include "src/text_capture/uia_capture_engine.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace vexilo {
namespace {

// The methods of the client's captures that this engine tells apart.
constexpr std::string_view selection_method = "uia text-pattern selection";
constexpr std::string_view text_point_method = "uia text-pattern point";
constexpr std::string_view name_point_method = "uia name point";

std::uint64_t magnitude(std::int32_t from, std::int32_t to)
{
    const std::int64_t difference = std::int64_t { to } - from;
    return static_cast<std::uint64_t>(difference < 0 ? -difference : difference);
}

bool within_lifetime(EngineInstant at, EngineInstant now) { return now - at <= uia_point_lifetime; }

} // namespace

std::uint64_t squared_pixel_distance(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    // Each term is below 2^64 (a difference is below 2^32); only their sum can overflow.
    const std::uint64_t dx = magnitude(x0, x1);
    const std::uint64_t dy = magnitude(y0, y1);
    const std::uint64_t sx = dx * dx;
    const std::uint64_t sy = dy * dy;
    if (sx > std::numeric_limits<std::uint64_t>::max() - sy)
        return std::numeric_limits<std::uint64_t>::max();
    return sx + sy;
}

UiaCaptureEngine::UiaCaptureEngine(std::unique_ptr<UiaQueries> client, UiaEngineSystem system)
    : m_client(std::move(client)), m_system(std::move(system))
{
}

void UiaCaptureEngine::set_click_enabled(bool enabled)
{
    m_click_enabled = enabled;
    if (!enabled)
        m_click_cache.reset();
}

void UiaCaptureEngine::set_hover(bool enabled, std::chrono::milliseconds delay)
{
    m_hover_enabled = enabled;
    m_hover_delay = std::min<std::chrono::milliseconds>(delay, uia_max_hover_delay);
    if (!enabled)
        clear_hover();
}

void UiaCaptureEngine::set_select_enabled(bool enabled)
{
    m_select_enabled = enabled;
    if (!enabled) {
        m_select_press_point.reset();
        m_drag_select_done = false;
        m_selection_cache.reset();
    }
}

void UiaCaptureEngine::clear_click_cache() { m_click_cache.reset(); }

void UiaCaptureEngine::clear_hover()
{
    m_hover_cache.reset();
    m_hover_tracker.reset();
}

void UiaCaptureEngine::clear_selection_cache()
{
    m_selection_cache.reset();
    m_drag_select_done = false;
}

uia::UiaCallBudget& UiaCaptureEngine::cycle_budget()
{
    if (!m_budget) {
        m_budget = std::make_shared<uia::UiaCallBudget>(m_system.now, m_system.now() + uia_cycle_budget);
        uia::set_thread_call_budget(m_budget);
    }
    return *m_budget;
}

Result<bool> UiaCaptureEngine::poll_typing_target()
{
    // A new cycle: whatever the last one left open is over.
    m_budget.reset();
    uia::UiaCallBudget& budget = cycle_budget();
    VX_TRY(tick());
    if (!budget.allows_call())
        return false;
    // A focus that cannot say whether it takes typed text is no typing target for this cycle; that is
    // no reason to stop the cycle's other engines.
    const Result<bool> accepts = m_client->focus_accepts_typing();
    return accepts && *accepts && !budget.ran_out();
}

std::optional<bool> UiaCaptureEngine::is_scroll_control_at(std::int32_t x, std::int32_t y)
{
    if (!cycle_budget().allows_call())
        return std::nullopt;
    return m_client->is_scroll_control_at(x, y);
}

std::optional<bool> UiaCaptureEngine::focus_is_terminal()
{
    // The copy this question guards comes after the capture closed the cycle's budget: a budget of its
    // own bounds it alike, and ends with it.
    const bool cycle_closed = !m_budget;
    std::optional<bool> terminal;
    if (cycle_budget().allows_call())
        terminal = m_client->focus_is_terminal();
    if (cycle_closed)
        m_budget.reset();
    return terminal;
}

void UiaCaptureEngine::reset_for_foreground_change(EngineInstant now)
{
    m_selection_cache.reset();
    m_click_cache.reset();
    m_hover_cache.reset();
    m_hover_tracker.reset();
    m_drag_select_done = false;
    // The click that brought the new window to the front stays usable.
    if (m_click_point && !within_lifetime(m_click_point->at, now))
        m_click_point.reset();
    if (m_select_press_point && !within_lifetime(m_select_press_point->at, now))
        m_select_press_point.reset();
    m_current_press.reset();
    m_pending = false;
    m_was_down = false;
}

Status UiaCaptureEngine::tick()
{
    const EngineInstant now = m_system.now();

    const std::optional<WindowHandle> foreground = m_system.foreground_window();
    if (foreground != m_last_foreground) {
        m_last_foreground = foreground;
        reset_for_foreground_change(now);
    }

    std::optional<MouseEventBatch> batch = m_system.mouse_events ? m_system.mouse_events() : std::nullopt;
    // A repeated click outside select mode leaves the hover alone this time.
    if (batch ? take_mouse_events(*batch) : poll_button(now))
        return {};
    return tick_hover(m_was_down, now);
}

bool UiaCaptureEngine::take_mouse_events(const MouseEventBatch& batch)
{
    if (batch.overflowed) {
        // Presses and releases were lost: no press in progress can be trusted.
        m_current_press.reset();
        m_was_down = false;
    }
    bool repeated_click = false;
    for (const MouseButtonEvent& event : batch.events) {
        if (event.down) {
            repeated_click = begin_press(ScreenPoint { event.x, event.y }, event.at) || repeated_click;
        } else {
            if (m_current_press && event.farthest_squared >= uia_drag_min_squared_distance)
                mark_drag();
            end_press(event.at);
        }
        m_was_down = event.down;
    }
    // Still held: where the pointer is now tells of a drag under way.
    if (m_was_down && m_current_press) {
        const std::optional<ScreenPoint> pointer = m_system.cursor_position();
        if (pointer &&
            squared_pixel_distance(m_current_press->x, m_current_press->y, pointer->x, pointer->y) >=
                uia_drag_min_squared_distance)
            mark_drag();
    }
    return repeated_click;
}

bool UiaCaptureEngine::poll_button(EngineInstant now)
{
    const bool down = m_system.left_button_down();
    bool repeated_click = false;
    if (down && !m_was_down) {
        repeated_click = begin_press(m_system.cursor_position(), now);
    } else if (down && m_was_down) {
        if (m_current_press) {
            const std::optional<ScreenPoint> pointer = m_system.cursor_position();
            if (pointer &&
                squared_pixel_distance(m_current_press->x, m_current_press->y, pointer->x, pointer->y) >=
                    uia_drag_min_squared_distance)
                mark_drag();
        }
    } else if (!down && m_was_down) {
        end_press(now);
    }
    m_was_down = down;
    return repeated_click;
}

bool UiaCaptureEngine::begin_press(std::optional<ScreenPoint> pointer, EngineInstant at)
{
    m_selection_cache.reset();
    m_click_cache.reset();
    m_hover_cache.reset();
    m_hover_tracker.reset();
    m_drag_select_done = false;
    m_pending = false;
    if (!pointer)
        return false;
    const bool repeated_click = !m_select_enabled && m_click_point &&
        at - m_click_point->at <= uia_repeat_click_max_gap &&
        squared_pixel_distance(m_click_point->x, m_click_point->y, pointer->x, pointer->y) <=
            uia_repeat_click_max_squared_distance;
    if (repeated_click) {
        // A double or triple click outside select mode: the worker's other engines read it.
        m_current_press.reset();
        m_pending = true;
        return true;
    }
    m_current_press = CurrentPress { at, pointer->x, pointer->y, false };
    if (m_select_enabled)
        m_select_press_point = TimedPoint { at, pointer->x, pointer->y };
    return false;
}

void UiaCaptureEngine::mark_drag()
{
    m_current_press->dragged = true;
    if (m_select_enabled)
        m_drag_select_done = true;
    m_click_cache.reset();
    if (!m_select_enabled)
        m_pending = true;
}

void UiaCaptureEngine::end_press(EngineInstant at)
{
    const std::optional<CurrentPress> press = std::exchange(m_current_press, std::nullopt);
    // A click is measured by its own press and release times, stamped with the release.
    if (press && !press->dragged && at - press->at <= uia_click_max_press)
        m_click_point = TimedPoint { at, press->x, press->y };
}

Status UiaCaptureEngine::tick_hover(bool button_down, EngineInstant now)
{
    if (!m_hover_enabled || button_down) {
        clear_hover();
        return {};
    }
    const std::optional<ScreenPoint> pointer = m_system.cursor_position();
    if (!pointer) {
        clear_hover();
        return {};
    }
    if (!m_hover_tracker ||
        squared_pixel_distance(m_hover_tracker->x, m_hover_tracker->y, pointer->x, pointer->y) >
            uia_hover_max_squared_distance) {
        m_hover_tracker = HoverTracker { now, pointer->x, pointer->y, false };
        m_hover_cache.reset();
    }
    if (m_hover_tracker->done || now - m_hover_tracker->at < m_hover_delay)
        return {};
    // With the cycle's budget spent the dwell is asked about in the next cycle.
    uia::UiaCallBudget& budget = cycle_budget();
    if (!budget.allows_call())
        return {};
    // Marked first, so that a failing query is not repeated for this dwell.
    m_hover_tracker->done = true;
    std::optional<CapturedText> hovered = VX_TRY(m_client->hover_text(m_hover_tracker->x, m_hover_tracker->y));
    // A walk the budget cut short found nothing it can vouch for: as with the budget spent before it, the
    // dwell is asked about in the next cycle.
    if (budget.ran_out()) {
        m_hover_tracker->done = false;
        return {};
    }
    m_hover_cache = std::move(hovered);
    return {};
}

bool UiaCaptureEngine::in_select_drag() const
{
    return (m_select_enabled && m_current_press && m_current_press->dragged) || m_drag_select_done;
}

CapturePoint UiaCaptureEngine::select_point(EngineInstant now) const
{
    if (!m_select_enabled)
        return std::nullopt;
    if (m_current_press)
        return ScreenPoint { m_current_press->x, m_current_press->y };
    if (m_select_press_point && (m_drag_select_done || within_lifetime(m_select_press_point->at, now)))
        return ScreenPoint { m_select_press_point->x, m_select_press_point->y };
    return std::nullopt;
}

CapturePoint UiaCaptureEngine::point_hint(EngineInstant now) const
{
    if (in_select_drag())
        return select_point(now);
    if (m_click_enabled && m_click_point && within_lifetime(m_click_point->at, now))
        return ScreenPoint { m_click_point->x, m_click_point->y };
    return std::nullopt;
}

Result<std::optional<CapturedText>> UiaCaptureEngine::capture()
{
    cycle_budget();
    Result<std::optional<CapturedText>> chosen = choose_capture();
    m_budget.reset();
    return chosen;
}

Result<std::optional<CapturedText>> UiaCaptureEngine::choose_capture()
{
    VX_TRY(tick());
    const EngineInstant now = m_system.now();
    // Out of budget the queries find nothing and the caches answer.
    uia::UiaCallBudget& budget = cycle_budget();

    std::optional<CapturedText> focus;
    if (budget.allows_call())
        focus = VX_TRY(m_client->focus_text(point_hint(now)));
    if (focus && focus->method == selection_method) {
        if (!m_select_enabled)
            return std::optional<CapturedText> {};
        m_selection_cache = focus;
        return focus;
    }

    if (m_select_enabled) {
        if (const CapturePoint point = select_point(now); point && budget.allows_call()) {
            std::optional<CapturedText> selection = VX_TRY(m_client->selection_at_point(point->x, point->y));
            if (selection) {
                m_selection_cache = selection;
                return selection;
            }
        }
    }

    // A drag in select mode shows only selections.
    if (in_select_drag())
        return m_selection_cache;
    if (m_select_enabled && m_selection_cache)
        return m_selection_cache;
    if (m_hover_cache)
        return m_hover_cache;
    if (!focus)
        return m_click_enabled ? m_click_cache : std::nullopt;
    if (focus->method == text_point_method || focus->method == name_point_method)
        m_click_cache = focus;
    return focus;
}

} // namespace vexilo
