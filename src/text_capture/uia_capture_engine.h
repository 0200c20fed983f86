#pragma once
// UiaCaptureEngine: turns the user's mouse activity in another application into text read through UI
// Automation: a selection made by dragging or clicking, the text at a click, the text under a resting
// pointer. Each tick runs the press / drag / release machine and the hover dwell, and it keeps three
// one-entry caches (selection, click, hover) so that a capture stays available after the gesture that
// made it. While the mouse hook runs, the machine takes the presses and releases the hook recorded since
// the last tick, in order, each with its own point and time, so a click made between two ticks is a
// click; otherwise it polls the left button and the pointer, as a fallback.
//
// Three modes switch its gestures on and off: click mode (on at start), hover mode (off) and select mode
// (on). Errors of the UI Automation queries are returned unchanged, but for the typing test, whose
// failure only means that the focus takes no typed text; state the tick changed before the failing query
// stays changed. An absent pointer or foreground window is no error.
//
// One cycle's UI Automation work has one budget (uia_cycle_budget, on the engine's clock): every UI
// Automation call this thread makes from poll_typing_target to the end of capture counts against it,
// the worker's caret anchor queries made between the two included. Once it is spent the engine asks
// nothing more in that cycle: the typing test says no, and capture answers from its caches only, so
// the worker's other engines go on. The clipboard engine's question whether the focus is a terminal,
// asked right before its copy and so after the capture, has a budget of its own of the same length.
//
// Worker thread only (the thread of its client's COM apartment); the system calls come in through
// UiaEngineSystem and the UI Automation reads through UiaQueries.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "src/base/error.h"
#include "src/model/captured_text.h"
#include "src/model/engine_clock.h"
#include "src/hotkey/input_rings.h"
#include "src/model/screen_point.h"
#include "src/text_capture/uia_queries.h"
#include "src/uia/uia_call_budget.h"

namespace vexilo {

inline constexpr std::uint64_t uia_drag_min_squared_distance = 64; // 8 px
inline constexpr auto uia_click_max_press = std::chrono::milliseconds(350);
inline constexpr auto uia_point_lifetime = std::chrono::seconds(2);
inline constexpr auto uia_repeat_click_max_gap = std::chrono::milliseconds(550);
inline constexpr std::uint64_t uia_repeat_click_max_squared_distance = 64; // below 65
inline constexpr std::uint64_t uia_hover_max_squared_distance = 16;        // more than 4 px moves
inline constexpr auto uia_default_hover_delay = std::chrono::milliseconds(350);
inline constexpr auto uia_max_hover_delay = std::chrono::seconds(3);
// What one worker cycle's UI Automation calls may take together, from poll_typing_target to the end of
// capture (each call may take the automation object's 500 ms time-outs).
inline constexpr auto uia_cycle_budget = std::chrono::milliseconds(300);

// The system calls of the engine; win32_uia_engine_system() binds the real ones.
struct UiaEngineSystem {
    // The mouse hook's presses and releases since the last call; nothing (or an empty function) while
    // the hook does not run.
    std::function<std::optional<MouseEventBatch>()> mouse_events;
    std::function<std::optional<WindowHandle>()> foreground_window;
    std::function<bool()> left_button_down;
    std::function<std::optional<ScreenPoint>()> cursor_position;
    std::function<EngineInstant()> now;
};

// The real calls (Windows only; defined in uia_capture_engine_win32.cpp), with a reader of its own of
// the mouse hook's ring.
UiaEngineSystem win32_uia_engine_system();

struct TimedPoint {
    EngineInstant at;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct CurrentPress {
    EngineInstant at;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool dragged = false;
};

struct HoverTracker {
    EngineInstant at;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool done = false;
};

// (x1 - x0)^2 + (y1 - y0)^2 in whole pixels; saturates instead of overflowing.
std::uint64_t squared_pixel_distance(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

class UiaCaptureEngine {
public:
    // Creates the UI Automation client on this thread (Windows only): its creation error ("failed to
    // initialize COM apartment" or "failed to create CUIAutomation8" ...) is returned unchanged.
    static Result<UiaCaptureEngine> make();

    explicit UiaCaptureEngine(std::unique_ptr<UiaQueries> client, UiaEngineSystem system = win32_uia_engine_system());

    // False also drops the click cache.
    void set_click_enabled(bool enabled);
    // The delay is capped at 3 s; false also clears the hover state.
    void set_hover(bool enabled, std::chrono::milliseconds delay);
    // False also drops the select press point, the drag-select mark and the selection cache.
    void set_select_enabled(bool enabled);

    // Opens the cycle's budget, ticks, then tells whether the focused element takes typed text; a
    // typing test that fails or runs out of budget says no.
    Result<bool> poll_typing_target();
    // Ticks, then chooses the capture: a selection first, then (outside a select drag) the hover text,
    // then the focused element's text or the text at the last click. Closes the cycle's budget (opening
    // one first when poll_typing_target did not).
    Result<std::optional<CapturedText>> capture();

    // Asks the engine's client whether a scroll control lies at the point (for the clipboard engine,
    // which has no client of its own), within the cycle's budget; no tick. Absent when the budget left no
    // time to tell.
    std::optional<bool> is_scroll_control_at(std::int32_t x, std::int32_t y);
    // Asks the engine's client whether the focus is a web terminal's input (for the clipboard engine,
    // right before its copy); no tick. Within the cycle's budget while one is open; after the capture
    // closed it (the copy comes after the capture) within a budget of its own for this one question.
    // Absent when the budget left no time to tell.
    std::optional<bool> focus_is_terminal();

    void clear_click_cache();
    void clear_hover();
    void clear_selection_cache();
    void clear_pending() { m_pending = false; }
    // A selection gesture (a drag or a repeated click) happened while select mode was off.
    bool is_pending() const { return m_pending; }

    std::chrono::milliseconds hover_delay() const { return m_hover_delay; }
    // The first instant at which the last click's point no longer guides the focus query (its lifetime
    // after the click is over); none while no click point does.
    std::optional<EngineInstant> click_point_expiry() const
    {
        if (!m_click_enabled || !m_click_point)
            return std::nullopt;
        return m_click_point->at + uia_point_lifetime + EngineClock::duration(1);
    }

private:
    // The cycle's budget, opened and made this thread's when none is open.
    uia::UiaCallBudget& cycle_budget();
    Result<std::optional<CapturedText>> choose_capture();
    Status tick();
    // Each returns whether the press was a repeated click outside select mode.
    bool take_mouse_events(const MouseEventBatch& batch);
    bool poll_button(EngineInstant now);
    bool begin_press(std::optional<ScreenPoint> pointer, EngineInstant at);
    void mark_drag();
    void end_press(EngineInstant at);
    Status tick_hover(bool button_down, EngineInstant now);
    void reset_for_foreground_change(EngineInstant now);
    CapturePoint point_hint(EngineInstant now) const;
    CapturePoint select_point(EngineInstant now) const;
    bool in_select_drag() const;

    std::unique_ptr<UiaQueries> m_client;
    UiaEngineSystem m_system;
    std::shared_ptr<uia::UiaCallBudget> m_budget;
    std::optional<WindowHandle> m_last_foreground;
    std::optional<CapturedText> m_selection_cache;
    std::optional<CapturedText> m_click_cache;
    std::optional<CapturedText> m_hover_cache;
    std::chrono::milliseconds m_hover_delay = uia_default_hover_delay;
    std::optional<TimedPoint> m_click_point;
    std::optional<TimedPoint> m_select_press_point;
    std::optional<CurrentPress> m_current_press;
    std::optional<HoverTracker> m_hover_tracker;
    bool m_drag_select_done = false;
    bool m_click_enabled = true;
    bool m_hover_enabled = false;
    bool m_select_enabled = true;
    bool m_pending = false;
    bool m_was_down = false;
};

} // namespace vexilo
