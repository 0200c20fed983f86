#pragma once
// Clipboard selection engine: reads a selection by synthetic copy where UI Automation offers none.
//
// poll() follows the left button and recognises a selection gesture, a drag of 8 px or more or a double
// or triple click, that began and ended in the client area of the same, unmoved foreground window.
// While the mouse hook runs, it takes the presses and releases the hook recorded since the last poll, in
// order, each with its own point and time, so a click or a double click made between two polls counts;
// otherwise it polls the button and the pointer, as a fallback. 180 ms after the gesture, the first
// take_capture() copies the selection through the clipboard (the user's clipboard is put back) and caches
// the text, normalised and bounded as every captured text is (a dragged passage goes into a translation
// request). The selection, read or still to be read, lasts until the next press in a client area but on
// a scroll control, reset(), another window in front, or the user's first key after the gesture that
// changes the text it was read from: one that types (Backspace, Delete and Enter included: each replaces
// a selection), Ctrl+V, Ctrl+X, Ctrl+Z or Ctrl+Y, as the keyboard hook saw them; without that hook typing
// is not seen. A press that UI Automation had no time to place (the cycle's budget was spent) may have
// been on a scroll control or in the text: it ends the selection, and its gesture is not read. The copy
// is sent only to the window the gesture happened in, and only while it is still in front; never to a
// console or terminal window, where Ctrl+C interrupts the running program, nor while UI Automation sees
// the focus in a terminal drawn in web content (an editor's terminal, a web console) or cannot tell.
// While the user still holds Shift, Ctrl, Alt or a Windows key (after an Alt-drag block selection, say)
// the keystroke would arrive as another shortcut: the read waits for them, for up to the copy's own
// 1.2 s, and is given up after that. The read delay, that wait, asking UI Automation and saving the
// clipboard take time (hundreds of milliseconds on a slow desktop), and the user often presses Ctrl+C
// themselves right after selecting: what they have done is noted when the gesture ends and its read is
// scheduled (the copy's baseline, with the gesture's window), and the copy's last look right before its
// keystroke measures against it: a modifier held then, another key pressed since and still down, a key
// that copies pressed since (a slow application writes the clipboard for it only later), a mouse press
// since or another window in front means no keystroke and no read for the gesture (copy_capture.h).
// Every poll and reset also gives a clipboard restore that found the clipboard busy another try, and puts
// the clipboard back after a late answer to the copy.
//
// active_flag mirrors is_active() after each poll, reset and successful take_capture, for the worker's
// last-click anchor provider. Worker thread only; the system calls come in through ClipboardEngineSystem.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "src/base/error.h"
#include "src/base/shared_bool.h"
#include "src/clipboard/copy_capture.h"
#include "src/clipboard/copy_wait.h"
#include "src/hotkey/input_rings.h"
#include "src/model/captured_text.h"
#include "src/model/engine_clock.h"
#include "src/model/screen_point.h"
#include "src/model/screen_rect.h"

namespace vexilo {

inline constexpr std::string_view clipboard_selection_label = "Clipboard selection";
inline constexpr std::string_view clipboard_selection_method = "clipboard selection fallback";

inline constexpr std::int64_t drag_min_squared_distance = 64;         // 8 px
inline constexpr std::int64_t click_streak_max_squared_distance = 64; // below 65
inline constexpr auto click_streak_max_gap = std::chrono::milliseconds(550);
inline constexpr auto clipboard_read_delay = std::chrono::milliseconds(180);

// Keys that turn the synthetic Ctrl+C into another shortcut while they are down: Shift, Ctrl, Alt (AltGr
// is Ctrl and Alt) and the two Windows keys, by virtual-key code.
inline constexpr std::array<std::uint16_t, 5> copy_blocking_keys = { 0x10, 0x11, 0x12, 0x5B, 0x5C };
// How long past its due time a read waits for those keys to be released.
inline constexpr auto held_key_patience = copy_wait_timeout;

// The system calls of the engine; win32_clipboard_engine_system() binds the real ones.
struct ClipboardEngineSystem {
    // The mouse hook's presses and releases since the last call; nothing (or an empty function) while
    // the hook does not run.
    std::function<std::optional<MouseEventBatch>()> mouse_events;
    // The keyboard hook's key events since the last call; nothing (or an empty function) while the hook
    // does not run.
    std::function<std::optional<KeyEventBatch>()> key_events;
    // The text a recorded key event types in the foreground application's layout; absent for none.
    std::function<std::optional<KeyText>(std::uint16_t virtual_key, std::uint16_t scan_code, std::uint16_t modifiers)>
        key_event_text;
    std::function<bool()> left_button_down;
    std::function<std::optional<ScreenPoint>()> cursor_position;
    std::function<std::optional<WindowHandle>()> foreground_window;
    std::function<std::optional<ScreenRect>()> foreground_window_rect;
    // The window's class name; empty when it cannot be read.
    std::function<std::string(WindowHandle)> window_class_name;
    std::function<bool(std::int32_t x, std::int32_t y)> is_client_area_at;
    std::function<bool(std::int32_t x, std::int32_t y)> is_on_scrollbar_band;
    // Whether the key (a virtual-key code) is physically down now.
    std::function<bool(std::uint16_t virtual_key)> key_down;
    // Whether a scroll bar, slider or similar control lies at the point, by UI Automation; absent when it
    // had no time to tell. Empty when there is no UI Automation client; an error counts as no scroll
    // control.
    std::function<Result<std::optional<bool>>(std::int32_t x, std::int32_t y)> is_scroll_control_at;
    // Whether the keyboard focus is a terminal's input by UI Automation (a terminal drawn in web content,
    // inside a window whose class is any browser's), asked right before the copy; absent when it had no
    // time to tell. Empty when there is no UI Automation client.
    std::function<std::optional<bool>()> focus_is_terminal;
    // Saves the clipboard, sends Ctrl+C to the foreground window, waits for the text, restores; sends
    // nothing, and gives no text, when its last look right before the keystroke finds the user at work
    // since the baseline given (absent: the copy notes its own as it starts).
    std::function<Result<CopiedText>(const std::optional<CopyBaseline>& baseline)> copy_selection;
    // The gesture ended and its read is scheduled: what the user has done so far, and the gesture's window,
    // for that read's copy. Empty: no baseline is noted.
    std::function<CopyBaseline(WindowHandle gesture_window)> note_copy_baseline;
    // Tries again to put back a clipboard whose restore found it busy, and puts it back once more after a
    // late answer to the copy; empty when there is nothing to do.
    std::function<void()> retry_clipboard_restore;
    // The run is ending: the last try of such a restore, waiting for a busy clipboard; empty: nothing.
    std::function<void()> finish_clipboard_restore;
    // The user's clipboard is still kept after a copy: its restore is owed, or a late answer to the copy
    // is watched for. Neither is told by any event, so the polls must go on; empty: never.
    std::function<bool()> clipboard_restore_in_play;
    std::function<EngineInstant()> now;
};

// The real calls (Windows only; defined in clipboard_selection_engine_win32.cpp), with readers of its
// own of the hooks' rings, without a scroll control query.
ClipboardEngineSystem win32_clipboard_engine_system();

struct MousePress {
    std::optional<WindowHandle> foreground;
    std::optional<ScreenRect> foreground_rect;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool dragged = false;
    bool eligible = false;
};

struct ClickStreak {
    std::optional<WindowHandle> foreground;
    EngineInstant at;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t count = 0; // 1 to 3
};

class ClipboardSelectionEngine {
public:
    explicit ClipboardSelectionEngine(SharedBool active_flag,
                                      ClipboardEngineSystem system = win32_clipboard_engine_system());

    // One pass of button and pointer tracking. Has no error of its own.
    Status poll();
    // Drops the press, the click streak, a scheduled read and the cached text.
    void reset();
    // The run is ending: a clipboard restore still owed gets its last try, which waits for a busy
    // clipboard; then as reset().
    void finish();
    // A read is scheduled or a text is cached.
    bool is_active() const;
    // The user's clipboard still waits for its restore, or for the watch on a late answer to end: the
    // worker keeps polling until then.
    bool restore_in_play() const { return m_system.clipboard_restore_in_play && m_system.clipboard_restore_in_play(); }
    // For the debug status line.
    std::string_view status_text() const;
    // The cached text, or the result of a read that is due; the read's error is returned as it is.
    Result<std::optional<CapturedText>> take_capture();
    // When the scheduled read is due; absent when none is scheduled. The first take_capture() at or
    // after it reads, so the worker may wake for it instead of at its next cycle.
    std::optional<EngineInstant> read_deadline() const { return m_read_deadline; }

private:
    // Where a press lands, for selecting: in the text, on a scroll control or outside the client area, or
    // on something UI Automation had no time to tell apart.
    enum class PressTarget { text, not_text, unknown };

    void take_mouse_events(const MouseEventBatch& batch);
    void poll_button();
    void begin_press(std::optional<ScreenPoint> at);
    void mark_drag(std::optional<ScreenPoint> pointer);
    PressTarget press_target(std::int32_t x, std::int32_t y) const;
    void finish_press(const MousePress& press, EngineInstant released);
    std::uint8_t update_click_streak(std::int32_t x, std::int32_t y, std::optional<WindowHandle> window,
                                     EngineInstant at);
    void schedule_read(std::optional<WindowHandle> window, EngineInstant gesture_end);
    bool may_send_copy_to(std::optional<WindowHandle> window) const;
    bool copy_blocking_key_down() const;
    void take_key_events();
    bool changes_text(const KeyEvent& event) const;
    void drop_read();
    void drop_selection();
    void retry_clipboard_restore();
    void sync_active_flag();

    ClipboardEngineSystem m_system;
    SharedBool m_active_flag;
    std::optional<MousePress> m_press;
    std::optional<ClickStreak> m_click_streak;
    std::optional<std::string> m_cached_text;
    std::optional<EngineInstant> m_read_deadline;
    // The window of the gesture whose read is scheduled or whose text is cached: the only window the copy
    // may go to, and the one that must stay in front. Meaningful only while is_active().
    std::optional<WindowHandle> m_selection_window;
    // When that gesture ended: the user's typing after it replaces the selection.
    EngineInstant m_gesture_end {};
    // Noted when the read was scheduled, for its copy alone.
    std::optional<CopyBaseline> m_copy_baseline;
    bool m_was_down = false;
};

} // namespace vexilo
