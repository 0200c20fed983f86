#include "src/text_capture/clipboard_selection_engine.h"

#include <algorithm>
#include <utility>

#include "src/model/capture_text_rules.h"
#include "src/text_capture/keyboard_buffer.h"
#include "src/text_capture/window_classes.h"

namespace vexilo {
namespace {

std::int64_t squared_distance(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    const std::int64_t dx = std::int64_t { x1 } - x0;
    const std::int64_t dy = std::int64_t { y1 } - y0;
    return dx * dx + dy * dy;
}

constexpr std::uint16_t vk_back = 0x08;
constexpr std::uint16_t vk_return = 0x0D;
constexpr std::uint16_t vk_delete = 0x2E;

// The Ctrl shortcuts that paste, cut, undo or redo (with Shift too: Ctrl+Shift+Z redoes, Ctrl+Shift+V
// pastes plain text); applications take them by virtual key, whatever the layout.
bool is_text_editing_shortcut(std::uint16_t key) { return key == 'V' || key == 'X' || key == 'Z' || key == 'Y'; }

CapturedText clipboard_capture(std::string text)
{
    return CapturedText { std::string(clipboard_selection_label), std::move(text), clipboard_selection_method };
}

} // namespace

ClipboardSelectionEngine::ClipboardSelectionEngine(SharedBool active_flag, ClipboardEngineSystem system)
    : m_system(std::move(system)), m_active_flag(std::move(active_flag))
{
}

Status ClipboardSelectionEngine::poll()
{
    retry_clipboard_restore();
    if (std::optional<MouseEventBatch> batch = m_system.mouse_events ? m_system.mouse_events() : std::nullopt)
        take_mouse_events(*batch);
    else
        poll_button();
    // After the clicks, so that each key is measured against the gesture that ended before it.
    take_key_events();
    // The selection belongs to its window: once another one is in front, the user has moved on.
    if (is_active() && m_system.foreground_window() != m_selection_window)
        drop_selection();
    sync_active_flag();
    return {};
}

void ClipboardSelectionEngine::take_key_events()
{
    // Taken on every poll, so that the reader never falls behind.
    const std::optional<KeyEventBatch> keys = m_system.key_events ? m_system.key_events() : std::nullopt;
    if (!keys || !is_active())
        return;
    // Lost events may have typed over the selection.
    if (keys->overflowed) {
        drop_selection();
        return;
    }
    for (const KeyEvent& event : keys->events) {
        if (event.at >= m_gesture_end && changes_text(event)) {
            drop_selection();
            return;
        }
    }
}

bool ClipboardSelectionEngine::changes_text(const KeyEvent& event) const
{
    // Injected keys are not the user's: the synthetic Ctrl+C among them.
    if (!event.down || event.injected() || (event.modifiers & (key_modifier::left_win | key_modifier::right_win)))
        return false;
    // Ctrl or Alt alone make a shortcut, and most leave the text alone (the user's own Ctrl+C keeps the
    // selection); both together are AltGr on many layouts, which types.
    const bool ctrl = (event.modifiers & key_modifier::ctrl) != 0;
    const bool alt = (event.modifiers & key_modifier::alt) != 0;
    if (ctrl && !alt)
        return is_text_editing_shortcut(event.virtual_key);
    if (ctrl != alt)
        return false;
    const std::uint16_t key = event.virtual_key;
    if (key == vk_back || key == vk_delete || key == vk_return)
        return !ctrl;
    if (is_ignored_key(key) || !m_system.key_event_text)
        return false;
    return m_system.key_event_text(key, event.scan_code, event.modifiers).has_value();
}

void ClipboardSelectionEngine::take_mouse_events(const MouseEventBatch& batch)
{
    if (batch.overflowed) {
        // Presses and releases were lost: no gesture in progress can be trusted.
        m_press.reset();
        m_click_streak.reset();
        m_was_down = false;
    }
    for (const MouseButtonEvent& event : batch.events) {
        if (event.down) {
            begin_press(ScreenPoint { event.x, event.y });
        } else {
            if (m_press && event.farthest_squared >= static_cast<std::uint64_t>(drag_min_squared_distance))
                m_press->dragged = true;
            std::optional<MousePress> released = std::exchange(m_press, std::nullopt);
            if (released)
                finish_press(*released, event.at);
        }
        m_was_down = event.down;
    }
    // Still held: where the pointer is now tells of a drag under way.
    if (m_was_down)
        mark_drag(m_system.cursor_position());
}

void ClipboardSelectionEngine::poll_button()
{
    const bool down = m_system.left_button_down();
    const std::optional<ScreenPoint> pointer = m_system.cursor_position();
    if (down && !m_was_down) {
        begin_press(pointer);
    } else if (down && m_was_down) {
        mark_drag(pointer);
    } else if (!down && m_was_down) {
        std::optional<MousePress> released = std::exchange(m_press, std::nullopt);
        if (released)
            finish_press(*released, m_system.now());
    }
    m_was_down = down;
}

void ClipboardSelectionEngine::begin_press(std::optional<ScreenPoint> at)
{
    if (!at) {
        m_press.reset();
        return;
    }
    const PressTarget target = press_target(at->x, at->y);
    // A click on a scroll bar keeps the cached text but breaks a click streak. One that UI Automation had
    // no time to place may have been a click in the text too: it keeps neither, and is not read.
    if (target == PressTarget::not_text)
        drop_read();
    else
        drop_selection();
    if (target != PressTarget::text)
        m_click_streak.reset();
    const bool eligible = target == PressTarget::text;
    m_press =
        MousePress { m_system.foreground_window(), m_system.foreground_window_rect(), at->x, at->y, false, eligible };
}

void ClipboardSelectionEngine::mark_drag(std::optional<ScreenPoint> pointer)
{
    if (m_press && pointer &&
        squared_distance(m_press->x, m_press->y, pointer->x, pointer->y) >= drag_min_squared_distance)
        m_press->dragged = true;
}

void ClipboardSelectionEngine::reset()
{
    // The user's clipboard comes back whether or not selecting is on.
    retry_clipboard_restore();
    m_press.reset();
    m_click_streak.reset();
    drop_selection();
    sync_active_flag();
}

void ClipboardSelectionEngine::finish()
{
    if (m_system.finish_clipboard_restore)
        m_system.finish_clipboard_restore();
    reset();
}

bool ClipboardSelectionEngine::is_active() const { return m_read_deadline.has_value() || m_cached_text.has_value(); }

std::string_view ClipboardSelectionEngine::status_text() const
{
    if (m_cached_text)
        return "clipboard cached";
    if (m_read_deadline)
        return "clipboard pending";
    if (!m_press)
        return "idle";
    if (!m_press->eligible)
        return "mouse non-client";
    if (m_press->dragged)
        return "mouse drag ready";
    return "mouse drag tracking";
}

Result<std::optional<CapturedText>> ClipboardSelectionEngine::take_capture()
{
    if (m_cached_text)
        return clipboard_capture(*m_cached_text);
    if (!m_read_deadline || m_system.now() < *m_read_deadline) {
        sync_active_flag();
        return std::nullopt;
    }

    // Ctrl+C goes to whatever is in front: only send it while the gesture's own window still is.
    const std::optional<WindowHandle> target = m_selection_window;
    if (m_system.foreground_window() != target || !may_send_copy_to(target)) {
        drop_read();
        sync_active_flag();
        return std::nullopt;
    }
    // With a modifier down the keystroke would be another shortcut (Ctrl+Alt+C types a character on
    // some layouts): wait for the release, on the following cycles, for a while. The copy looks once more
    // right before its keystroke, for input since the gesture ended (a Ctrl+C of the user's during the
    // delay or this wait, a key pressed while the focus is asked about below).
    if (copy_blocking_key_down()) {
        if (m_system.now() - *m_read_deadline >= held_key_patience)
            drop_read();
        sync_active_flag();
        return std::nullopt;
    }

    // Once per gesture, whatever the outcome.
    const std::optional<CopyBaseline> baseline = std::exchange(m_copy_baseline, std::nullopt);
    drop_read();
    // A terminal inside an editor or a browser has the window class of any page: only its focused element,
    // as it is now, tells it. A focus that cannot be told in time gets no keystroke either.
    if (m_system.focus_is_terminal && m_system.focus_is_terminal() != false) {
        sync_active_flag();
        return std::nullopt;
    }

    const CopiedText copied = VX_TRY(m_system.copy_selection(baseline));
    // A dragged passage may run to pages: it is cut as UI Automation's texts are, which keeps the
    // translation requests it goes into within what the endpoints take.
    std::string text = copied ? normalize_capture_text(*copied) : std::string();
    if (text.empty()) {
        sync_active_flag();
        return std::nullopt;
    }
    m_cached_text = std::move(text);
    sync_active_flag();
    return clipboard_capture(*m_cached_text);
}

ClipboardSelectionEngine::PressTarget ClipboardSelectionEngine::press_target(std::int32_t x, std::int32_t y) const
{
    if (!m_system.is_client_area_at(x, y) || m_system.is_on_scrollbar_band(x, y))
        return PressTarget::not_text;
    if (!m_system.is_scroll_control_at)
        return PressTarget::text;
    // An error counts as no scroll control; no answer is no guess.
    const Result<std::optional<bool>> scroll_control = m_system.is_scroll_control_at(x, y);
    if (!scroll_control)
        return PressTarget::text;
    if (!scroll_control->has_value())
        return PressTarget::unknown;
    return **scroll_control ? PressTarget::not_text : PressTarget::text;
}

void ClipboardSelectionEngine::finish_press(const MousePress& press, EngineInstant released)
{
    if (!press.eligible)
        return;
    const std::optional<WindowHandle> window = m_system.foreground_window();
    if (window != press.foreground)
        return;
    // A window that moved or changed size during the gesture was being moved or resized, not selected in.
    if (m_system.foreground_window_rect() != press.foreground_rect)
        return;

    if (press.dragged) {
        m_click_streak.reset();
        schedule_read(window, released);
        return;
    }
    if (update_click_streak(press.x, press.y, window, released) >= 2)
        schedule_read(window, released);
}

std::uint8_t ClipboardSelectionEngine::update_click_streak(std::int32_t x, std::int32_t y,
                                                           std::optional<WindowHandle> window, EngineInstant at)
{
    // Measured between the clicks' own release times, however the polls fell.
    std::uint8_t count = 1;
    if (m_click_streak && m_click_streak->foreground == window && at - m_click_streak->at <= click_streak_max_gap &&
        squared_distance(m_click_streak->x, m_click_streak->y, x, y) <= click_streak_max_squared_distance)
        count = static_cast<std::uint8_t>(std::min(m_click_streak->count + 1, 3));
    m_click_streak = ClickStreak { window, at, x, y, count };
    return count;
}

void ClipboardSelectionEngine::schedule_read(std::optional<WindowHandle> window, EngineInstant gesture_end)
{
    // A gesture in a terminal is never read: the copy would interrupt its program.
    if (!may_send_copy_to(window))
        return;
    m_read_deadline = gesture_end + clipboard_read_delay;
    m_selection_window = window;
    m_gesture_end = gesture_end;
    // From here on what the user does is theirs: the copy's last look measures against it.
    m_copy_baseline.reset();
    if (m_system.note_copy_baseline)
        m_copy_baseline = m_system.note_copy_baseline(*window);
}

bool ClipboardSelectionEngine::may_send_copy_to(std::optional<WindowHandle> window) const
{
    // Without a window in front the keystroke would land wherever the keyboard focus happens to be.
    if (!window)
        return false;
    return !is_terminal_window_class(m_system.window_class_name(*window));
}

bool ClipboardSelectionEngine::copy_blocking_key_down() const
{
    return std::any_of(copy_blocking_keys.begin(), copy_blocking_keys.end(),
                       [this](std::uint16_t key) { return m_system.key_down(key); });
}

void ClipboardSelectionEngine::drop_read()
{
    m_read_deadline.reset();
    m_copy_baseline.reset();
}

void ClipboardSelectionEngine::drop_selection()
{
    drop_read();
    m_cached_text.reset();
}

void ClipboardSelectionEngine::retry_clipboard_restore()
{
    if (m_system.retry_clipboard_restore)
        m_system.retry_clipboard_restore();
}

void ClipboardSelectionEngine::sync_active_flag() { m_active_flag->store(is_active()); }

} // namespace vexilo
