// The clipboard selection engine against a scripted desktop: each gesture is a list of pointer and
// button steps, polled like the worker does, with a clock that only moves when the script says so.

#include "src/text_capture/clipboard_selection_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "src/clipboard/copy_capture.h"
#include "src/hotkey/keys_down.h"
#include "src/model/capture_text_rules.h"
#include "src/translator/url.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr WindowHandle editor = 0x100;
constexpr WindowHandle other_window = 0x200;
constexpr WindowHandle terminal = 0x300;

// A desktop with one editor window in front: its client area is everything below y = 30 (the title bar
// above), with a scroll-bar band from x = 780.
struct FakeDesktop {
    bool button = false;
    std::optional<ScreenPoint> pointer = ScreenPoint { 100, 100 };
    std::optional<WindowHandle> foreground = editor;
    std::optional<ScreenRect> foreground_rect = ScreenRect::make(0, 0, 800, 600);
    std::map<WindowHandle, std::string> classes { { editor, "Edit" },
                                                  { other_window, "Notepad" },
                                                  { terminal, "ConsoleWindowClass" } };
    bool has_uia = false;
    std::optional<ScreenRect> scroll_control; // where UI Automation finds a scroll control
    bool scroll_query_fails = false;
    bool scroll_query_unanswered = false;       // the cycle's UI Automation budget is spent
    std::optional<bool> focus_terminal = false; // UI Automation's answer on the focus; absent: no time
    int terminal_questions = 0;
    std::deque<Result<CopiedText>> copy_results; // next answers of the copy; empty: no text
    int copies = 0;
    std::set<std::uint16_t> keys_down;
    int restore_retries = 0;
    int restore_finishes = 0;
    EngineInstant now {};
    // With the mouse hook running: its batches, one per poll (an empty one when none is left).
    bool hooked = false;
    std::deque<MouseEventBatch> batches;
    int button_polls = 0;
    // With the keyboard hook running: the key events of the next poll, and whether events were lost.
    bool keys_hooked = false;
    std::vector<KeyEvent> keys;
    bool keys_overflowed = false;
    int key_text_queries = 0;

    ClipboardEngineSystem system()
    {
        ClipboardEngineSystem s;
        if (hooked)
            s.mouse_events = [this]() -> std::optional<MouseEventBatch> {
                if (batches.empty())
                    return MouseEventBatch {};
                MouseEventBatch next = std::move(batches.front());
                batches.pop_front();
                return next;
            };
        s.left_button_down = [this] {
            ++button_polls;
            return button;
        };
        s.cursor_position = [this] { return pointer; };
        if (keys_hooked) {
            s.key_events = [this] {
                KeyEventBatch batch { std::exchange(keys, {}), std::exchange(keys_overflowed, false) };
                return std::optional<KeyEventBatch>(std::move(batch));
            };
            // A US layout: letters, digits and the space type; with Ctrl or Alt alone nothing does.
            s.key_event_text = [this](std::uint16_t key, std::uint16_t, std::uint16_t modifiers) {
                ++key_text_queries;
                const bool ctrl = (modifiers & key_modifier::ctrl) != 0;
                const bool alt = (modifiers & key_modifier::alt) != 0;
                if (ctrl != alt)
                    return std::optional<KeyText>();
                if (ctrl && alt) // AltGr: Ctrl+Alt+Q types @ on a German layout
                    return key == 'Q' ? std::optional<KeyText>(KeyText { "@" }) : std::nullopt;
                if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == 0x20)
                    return std::optional<KeyText>(KeyText { std::string(1, static_cast<char>(key)) });
                return std::optional<KeyText>();
            };
        }
        s.foreground_window = [this] { return foreground; };
        s.foreground_window_rect = [this] { return foreground_rect; };
        s.window_class_name = [this](WindowHandle w) { return classes[w]; };
        s.is_client_area_at = [](std::int32_t, std::int32_t y) { return y >= 30; };
        s.is_on_scrollbar_band = [](std::int32_t x, std::int32_t) { return x >= 780; };
        s.key_down = [this](std::uint16_t key) { return keys_down.contains(key); };
        s.retry_clipboard_restore = [this] { ++restore_retries; };
        s.finish_clipboard_restore = [this] { ++restore_finishes; };
        if (has_uia)
            s.is_scroll_control_at = [this](std::int32_t x, std::int32_t y) -> Result<std::optional<bool>> {
                if (scroll_query_fails)
                    return make_error("failed to query element");
                if (scroll_query_unanswered)
                    return std::optional<bool>();
                return scroll_control && x >= scroll_control->left && x < scroll_control->right &&
                    y >= scroll_control->top && y < scroll_control->bottom;
            };
        if (has_uia)
            s.focus_is_terminal = [this] {
                ++terminal_questions;
                return focus_terminal;
            };
        s.copy_selection = [this](const std::optional<CopyBaseline>&) -> Result<CopiedText> {
            ++copies;
            if (copy_results.empty())
                return CopiedText {};
            Result<CopiedText> next = copy_results.front();
            copy_results.pop_front();
            return next;
        };
        s.now = [this] { return now; };
        return s;
    }
};

class ClipboardEngineTest : public ::testing::Test {
public:
    FakeDesktop desktop;
    SharedBool active = make_shared_bool();
    std::optional<ClipboardSelectionEngine> engine;

    void make_engine() { engine.emplace(active, desktop.system()); }
    void SetUp() override { make_engine(); }

    void poll() { ASSERT_TRUE(engine->poll().has_value()); }
    void press(std::int32_t x, std::int32_t y)
    {
        desktop.pointer = ScreenPoint { x, y };
        desktop.button = true;
        poll();
    }
    void move(std::int32_t x, std::int32_t y)
    {
        desktop.pointer = ScreenPoint { x, y };
        poll();
    }
    void release()
    {
        desktop.button = false;
        poll();
    }
    void wait(std::chrono::milliseconds d) { desktop.now += d; }
    void click(std::int32_t x, std::int32_t y)
    {
        press(x, y);
        release();
    }
    void drag(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
    {
        press(x0, y0);
        move(x1, y1);
        release();
    }
    std::optional<CapturedText> take()
    {
        Result<std::optional<CapturedText>> taken = engine->take_capture();
        EXPECT_TRUE(taken.has_value()) << taken.error().to_string();
        return taken ? *taken : std::nullopt;
    }
};

// Each gesture ends with the button up; a read is due 180 ms later, or none is scheduled.
struct Gesture {
    const char* name;
    std::function<void(ClipboardEngineTest&)> act;
    bool reads;
};

void with_uia_scroll_control(ClipboardEngineTest& t)
{
    t.desktop.has_uia = true;
    t.desktop.scroll_control = ScreenRect::make(0, 300, 800, 320);
    t.make_engine();
}

TEST_F(ClipboardEngineTest, EachGestureSchedulesAReadOrNot)
{
    using T = ClipboardEngineTest;
    const std::vector<Gesture> gestures = {
        { "drag of 10 px", [](T& t) { t.drag(100, 100, 110, 100); }, true },
        { "drag of exactly 8 px", [](T& t) { t.drag(100, 100, 100, 108); }, true },
        { "drag of 7 px is a click", [](T& t) { t.drag(100, 100, 107, 100); }, false },
        { "diagonal drag of 6,6 (72) counts", [](T& t) { t.drag(100, 100, 106, 106); }, true },
        { "drag back to the start still counts",
          [](T& t) {
              t.press(100, 100);
              t.move(120, 100);
              t.move(100, 100);
              t.release();
          },
          true },
        { "drag on the title bar", [](T& t) { t.drag(100, 10, 150, 10); }, false },
        { "drag on the scroll-bar band", [](T& t) { t.drag(790, 100, 790, 200); }, false },
        { "window moved during the drag",
          [](T& t) {
              t.press(100, 100);
              t.move(150, 100);
              t.desktop.foreground_rect = ScreenRect::make(50, 0, 850, 600);
              t.release();
          },
          false },
        { "another window in front at the release",
          [](T& t) {
              t.press(100, 100);
              t.move(150, 100);
              t.desktop.foreground = other_window;
              t.release();
          },
          false },
        { "drag with no foreground window",
          [](T& t) {
              t.desktop.foreground.reset();
              t.desktop.foreground_rect.reset();
              t.drag(100, 100, 150, 100);
          },
          false },
        { "drag in a console window",
          [](T& t) {
              t.desktop.foreground = terminal;
              t.drag(100, 100, 150, 100);
          },
          false },
        { "single click", [](T& t) { t.click(100, 100); }, false },
        { "double click 500 ms apart, 3 px",
          [](T& t) {
              t.click(100, 100);
              t.wait(500ms);
              t.click(103, 100);
          },
          true },
        { "double click 550 ms apart",
          [](T& t) {
              t.click(100, 100);
              t.wait(550ms);
              t.click(100, 100);
          },
          true },
        { "double click 600 ms apart",
          [](T& t) {
              t.click(100, 100);
              t.wait(600ms);
              t.click(100, 100);
          },
          false },
        { "double click 8 px apart (64)",
          [](T& t) {
              t.click(100, 100);
              t.wait(100ms);
              t.click(108, 100);
          },
          true },
        { "double click 8,1 px apart (65)",
          [](T& t) {
              t.click(100, 100);
              t.wait(100ms);
              t.click(108, 101);
          },
          false },
        { "second click in another window",
          [](T& t) {
              t.click(100, 100);
              t.wait(100ms);
              t.desktop.foreground = other_window;
              t.click(100, 100);
          },
          false },
        { "click, scroll-bar click, click",
          [](T& t) {
              t.click(100, 100);
              t.click(790, 100);
              t.click(100, 100);
          },
          false },
        { "drag over a UI Automation scroll control",
          [](T& t) {
              with_uia_scroll_control(t);
              t.drag(100, 310, 200, 310);
          },
          false },
        { "drag beside a UI Automation scroll control",
          [](T& t) {
              with_uia_scroll_control(t);
              t.drag(100, 100, 200, 100);
          },
          true },
        { "failing scroll-control query counts as none",
          [](T& t) {
              with_uia_scroll_control(t);
              t.desktop.scroll_query_fails = true;
              t.drag(100, 310, 200, 310);
          },
          true },
        { "drag whose scroll-control question the budget left unanswered",
          [](T& t) {
              with_uia_scroll_control(t);
              t.desktop.scroll_query_unanswered = true;
              t.drag(100, 310, 200, 310);
          },
          false },
        { "double click whose second press the budget left unplaced",
          [](T& t) {
              with_uia_scroll_control(t);
              t.click(100, 100);
              t.desktop.scroll_query_unanswered = true;
              t.click(100, 100);
          },
          false },
    };

    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        desktop = FakeDesktop {};
        make_engine();
        desktop.copy_results.push_back(CopiedText { "selected words" });
        gesture.act(*this);
        EXPECT_EQ(engine->is_active(), gesture.reads);
        EXPECT_EQ(active->load(), gesture.reads);
        wait(180ms);
        const std::optional<CapturedText> captured = take();
        EXPECT_EQ(desktop.copies, gesture.reads ? 1 : 0);
        EXPECT_EQ(captured.has_value(), gesture.reads);
    }
}

TEST_F(ClipboardEngineTest, DragWalksThroughItsStatusTextsAndReadsOnce)
{
    EXPECT_EQ(engine->status_text(), "idle");
    press(100, 100);
    EXPECT_EQ(engine->status_text(), "mouse drag tracking");
    move(107, 100);
    EXPECT_EQ(engine->status_text(), "mouse drag tracking");
    move(110, 100);
    EXPECT_EQ(engine->status_text(), "mouse drag ready");
    release();
    EXPECT_EQ(engine->status_text(), "clipboard pending");
    EXPECT_TRUE(active->load());

    desktop.copy_results.push_back(CopiedText { "  Hello world \n" });
    wait(179ms);
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 0);
    wait(1ms);
    const std::optional<CapturedText> captured = take();
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(*captured, (CapturedText { "Clipboard selection", "Hello world", "clipboard selection fallback" }));
    EXPECT_EQ(engine->status_text(), "clipboard cached");

    // The cache answers from now on; no second copy.
    EXPECT_EQ(take(), captured);
    EXPECT_EQ(desktop.copies, 1);
    EXPECT_TRUE(active->load());
}

TEST_F(ClipboardEngineTest, PressOutsideTheClientAreaReadsNonClient)
{
    press(100, 10);
    EXPECT_EQ(engine->status_text(), "mouse non-client");
    release();
    EXPECT_EQ(engine->status_text(), "idle");
}

TEST_F(ClipboardEngineTest, PressWithoutPointerPositionIsNoPress)
{
    desktop.pointer.reset();
    desktop.button = true;
    poll();
    EXPECT_EQ(engine->status_text(), "idle");
    desktop.pointer = ScreenPoint { 150, 100 };
    poll();
    release();
    EXPECT_FALSE(engine->is_active());
}

TEST_F(ClipboardEngineTest, TripleClickReadsAfterTheLastClick)
{
    click(100, 100);
    wait(200ms);
    click(100, 100);
    EXPECT_TRUE(engine->is_active());
    wait(150ms);
    // The third press clears the first deadline; the read comes 180 ms after the third click.
    press(100, 100);
    EXPECT_FALSE(engine->is_active());
    release();
    wait(150ms);
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 0);
    wait(30ms);
    desktop.copy_results.push_back(CopiedText { "whole line" });
    EXPECT_TRUE(take().has_value());

    // A fourth click continues the streak at 3: still a read.
    wait(200ms);
    click(100, 100);
    EXPECT_TRUE(engine->is_active());
}

TEST_F(ClipboardEngineTest, ScrollBarPressKeepsTheCacheAClientPressDropsIt)
{
    drag(100, 100, 200, 100);
    wait(180ms);
    desktop.copy_results.push_back(CopiedText { "kept" });
    ASSERT_TRUE(take().has_value());

    click(790, 100);
    EXPECT_EQ(engine->status_text(), "clipboard cached");
    ASSERT_TRUE(take().has_value());
    EXPECT_EQ(take()->text, "kept");

    press(100, 100);
    EXPECT_FALSE(engine->is_active());
    EXPECT_FALSE(active->load());
    EXPECT_FALSE(take().has_value());
}

// A press that UI Automation could not place may have been on a scroll thumb or in the text: the
// selection before it is not kept, and the gesture is not read.
TEST_F(ClipboardEngineTest, PressLeftUnplacedByTheBudgetEndsTheCacheAndStartsNoRead)
{
    with_uia_scroll_control(*this);
    drag(100, 100, 200, 100);
    wait(180ms);
    desktop.copy_results.push_back(CopiedText { "earlier" });
    ASSERT_TRUE(take().has_value());

    desktop.scroll_query_unanswered = true;
    press(100, 310);
    EXPECT_FALSE(engine->is_active());
    move(100, 400);
    release();
    EXPECT_FALSE(engine->is_active());
    wait(180ms);
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 1);

    // The next press, with time to ask, is placed again.
    desktop.scroll_query_unanswered = false;
    drag(100, 100, 200, 100);
    EXPECT_TRUE(engine->is_active());
}

TEST_F(ClipboardEngineTest, ReadWithoutTextCachesNothingAndIsNotRetried)
{
    for (const CopiedText& answer : { CopiedText {}, CopiedText { " \r\n\t " } }) {
        desktop.copies = 0;
        drag(100, 100, 200, 100);
        wait(180ms);
        desktop.copy_results.push_back(answer);
        EXPECT_FALSE(take().has_value());
        EXPECT_FALSE(engine->is_active());
        EXPECT_FALSE(active->load());
        wait(500ms);
        EXPECT_FALSE(take().has_value());
        EXPECT_EQ(desktop.copies, 1);
    }
}

TEST_F(ClipboardEngineTest, ReadErrorIsReturnedOnceAndNotRetried)
{
    drag(100, 100, 200, 100);
    wait(180ms);
    desktop.copy_results.push_back(
        std::unexpected(Error("SendInput sent 0 of 4 inputs").context("failed to send Ctrl+C")));
    const Result<std::optional<CapturedText>> taken = engine->take_capture();
    ASSERT_FALSE(taken.has_value());
    EXPECT_EQ(taken.error().to_string(), "failed to send Ctrl+C: SendInput sent 0 of 4 inputs");
    EXPECT_FALSE(engine->is_active());
    // The flag still says active until the next poll corrects it.
    EXPECT_TRUE(active->load());
    poll();
    EXPECT_FALSE(active->load());
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 1);
}

TEST_F(ClipboardEngineTest, ResetWhilePendingMeansNoRead)
{
    drag(100, 100, 200, 100);
    EXPECT_TRUE(active->load());
    engine->reset();
    EXPECT_FALSE(engine->is_active());
    EXPECT_FALSE(active->load());
    EXPECT_EQ(engine->status_text(), "idle");
    wait(1s);
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 0);
}

TEST_F(ClipboardEngineTest, FinishGivesTheClipboardRestoreItsLastTryAndDropsTheRead)
{
    drag(100, 100, 200, 100);
    engine->finish();
    EXPECT_EQ(desktop.restore_finishes, 1);
    EXPECT_FALSE(engine->is_active());
    EXPECT_FALSE(active->load());
    wait(1s);
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 0);
}

TEST_F(ClipboardEngineTest, ResetDropsTheCacheAndTheClickStreak)
{
    drag(100, 100, 200, 100);
    wait(180ms);
    desktop.copy_results.push_back(CopiedText { "text" });
    ASSERT_TRUE(take().has_value());
    click(100, 100);
    engine->reset();
    EXPECT_FALSE(engine->is_active());
    click(100, 100);
    EXPECT_FALSE(engine->is_active());
}

TEST_F(ClipboardEngineTest, CopyIsSkippedWhenAnotherWindowCameToTheFront)
{
    drag(100, 100, 200, 100);
    desktop.foreground = other_window;
    wait(180ms);
    desktop.copy_results.push_back(CopiedText { "would go to the wrong window" });
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 0);
    EXPECT_FALSE(engine->is_active());

    // Coming back does not revive the gesture: it was read (skipped) once.
    desktop.foreground = editor;
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 0);
}

// A terminal drawn in web content (an editor's terminal) sits in a window whose class is any browser's:
// UI Automation tells it by the focused element, asked when the copy would go.
TEST_F(ClipboardEngineTest, NoCopyGoesWhereUiAutomationSeesTheFocusInATerminalOrCannotTell)
{
    struct Case {
        const char* name;
        std::optional<bool> terminal;
        int copies;
    };
    const Case cases[] = {
        { "a terminal's input", true, 0 },
        { "no time to tell", std::nullopt, 0 },
        { "another field", false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = FakeDesktop {};
        desktop.has_uia = true;
        make_engine();
        drag(100, 100, 200, 100);
        wait(100ms);
        poll();
        EXPECT_FALSE(take().has_value());
        EXPECT_EQ(desktop.terminal_questions, 0) << "asked before the read was due";

        // The focus moved into the terminal after the gesture, before the read.
        desktop.focus_terminal = c.terminal;
        wait(80ms);
        desktop.copy_results.push_back(CopiedText { "selected" });
        EXPECT_EQ(take().has_value(), c.copies == 1);
        EXPECT_EQ(desktop.copies, c.copies);
        EXPECT_EQ(desktop.terminal_questions, 1);
        EXPECT_EQ(engine->is_active(), c.copies == 1);
        EXPECT_EQ(active->load(), c.copies == 1);

        // The read was given up, not put off.
        wait(80ms);
        take();
        EXPECT_EQ(desktop.copies, c.copies);
    }
}

TEST_F(ClipboardEngineTest, HeldModifierPostponesTheCopyUntilItsRelease)
{
    struct HeldKey {
        const char* name;
        std::uint16_t key;
    };
    const HeldKey keys[] = {
        { "Shift", 0x10 }, { "Ctrl", 0x11 }, { "Alt", 0x12 }, { "left Windows", 0x5B }, { "right Windows", 0x5C },
    };
    for (const HeldKey& held : keys) {
        SCOPED_TRACE(held.name);
        desktop = FakeDesktop {};
        make_engine();
        desktop.keys_down = { held.key };
        drag(100, 100, 200, 100);
        wait(180ms);
        desktop.copy_results.push_back(CopiedText { "block selection" });

        // Cycle after cycle the read stays pending while the key is down.
        for (int cycle = 0; cycle < 5; ++cycle) {
            EXPECT_FALSE(take().has_value());
            poll();
            wait(80ms);
        }
        EXPECT_EQ(desktop.copies, 0);
        EXPECT_EQ(engine->status_text(), "clipboard pending");
        EXPECT_TRUE(active->load());

        desktop.keys_down.clear();
        const std::optional<CapturedText> captured = take();
        EXPECT_EQ(desktop.copies, 1);
        ASSERT_TRUE(captured.has_value());
        EXPECT_EQ(captured->text, "block selection");
    }
}

TEST_F(ClipboardEngineTest, ModifierHeldPastTheCopyTimeOutGivesTheReadUp)
{
    desktop.keys_down = { 0x12 };
    drag(100, 100, 200, 100);
    wait(180ms);
    wait(1199ms);
    EXPECT_FALSE(take().has_value());
    EXPECT_TRUE(engine->is_active());
    wait(1ms);
    EXPECT_FALSE(take().has_value());
    EXPECT_FALSE(engine->is_active());
    EXPECT_FALSE(active->load());

    desktop.keys_down.clear();
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 0);
}

// Only modifiers postpone the read; the copy's own last look before its keystroke sees the other keys
// pressed since the gesture.
TEST_F(ClipboardEngineTest, OtherKeysDoNotPostponeTheRead)
{
    desktop.keys_down = { 'A', 0x14 /* Caps Lock */, 0x5D /* Applications */ };
    drag(100, 100, 200, 100);
    wait(180ms);
    desktop.copy_results.push_back(CopiedText { "text" });
    EXPECT_TRUE(take().has_value());
    EXPECT_EQ(desktop.copies, 1);
}

// The clipboard and an application that answers the keystroke with the selection, behind the capture's
// own step order (copy_capture.h); the keys the user holds are the desktop's, as the hook follows them too.
struct AnsweringClipboard {
    struct Snapshot {
        std::uint32_t sequence = 0;
        bool keeps_everything() const { return true; }
        std::uint32_t sequence_number() const { return sequence; }
    };

    FakeDesktop* desktop = nullptr;
    std::function<void()> while_saving; // the user's input while the clipboard is saved
    std::uint32_t sequence = 10;
    int keystrokes = 0;
    std::uint64_t user_copies = 0; // the user's keys that copy, as the hook counts them
    KeyPressTracker hooked_keys;

    void press(std::uint16_t key)
    {
        desktop->keys_down.insert(key);
        hooked_keys.note(key, true);
    }
    void release_all()
    {
        for (const std::uint16_t key : std::exchange(desktop->keys_down, {}))
            hooked_keys.note(key, false);
    }
    // Ctrl+C pressed and released, Ctrl held on when it was held before.
    void users_ctrl_c()
    {
        const bool ctrl_held = desktop->keys_down.contains(0x11);
        press(0x11);
        press('C');
        user_copies += 1;
        desktop->keys_down.erase('C');
        hooked_keys.note('C', false);
        if (!ctrl_held) {
            desktop->keys_down.erase(0x11);
            hooked_keys.note(0x11, false);
        }
    }

    CopyCaptureSteps<Snapshot> steps()
    {
        CopyCaptureSteps<Snapshot> s;
        s.hung_window_in_the_way = [] { return false; };
        s.snapshot = [this]() -> Result<Snapshot> {
            if (while_saving)
                while_saving();
            return Snapshot { sequence };
        };
        s.sequence_number = [this] { return sequence; };
        s.copy_target = [] { return CopyTarget { 7, 0 }; };
        s.clipboard_writer = [] { return 7u; };
        s.modifiers_held = [this] {
            return std::ranges::any_of(copy_blocking_keys,
                                       [this](std::uint16_t key) { return desktop->keys_down.contains(key); });
        };
        s.key_press_mark = [this] { return hooked_keys.mark(); };
        s.key_pressed_since = [this](std::uint64_t mark) { return hooked_keys.pressed_since(mark); };
        s.foreground_window = [this] { return desktop->foreground; };
        s.user_copy_count = [this] { return user_copies; };
        s.send_keystroke = [this]() -> Status {
            ++keystrokes;
            sequence += 2;
            return {};
        };
        s.wait_for_text = [this](std::uint32_t, const CopyTarget&) -> Result<CopyAnswer> {
            return CopyAnswer { CopiedText { "selected" }, false, sequence };
        };
        s.restore = [this](const Snapshot&, RestoreWait, std::uint32_t expected) -> RestoreOutcome {
            if (sequence != expected)
                return { .newer_contents = true };
            sequence += 1;
            return { true, true, {}, false, sequence };
        };
        s.now = [] { return std::chrono::steady_clock::time_point {}; };
        return s;
    }
};

// The engine waits for a modifier held when the read is due; a key pressed after that look, while UI
// Automation is asked about the focus or the clipboard is saved (hundreds of milliseconds on a slow
// desktop), is seen by the copy's last look: no keystroke, nothing owed or watched, and the gesture is not
// read, since the user, who often presses Ctrl+C themselves right after selecting, has moved on. So is a
// Ctrl+C pressed and released after the gesture: during the read delay, while the read waits for a
// modifier's release, during the question. A slow application may write its copy only after the snapshot,
// and that write must stay the user's.
TEST_F(ClipboardEngineTest, AKeyPressedWhileTheCopyIsPreparedGetsNoKeystroke)
{
    enum class When { during_the_read_delay, before_the_question, during_the_question, while_saving };
    struct Case {
        const char* name;
        When when;
        std::uint16_t key; // 0: Ctrl+C pressed and released
        bool read_waits;
        // Ctrl+C pressed and released while the read waits for the key's release.
        bool copy_while_waiting = false;
    };
    const Case cases[] = {
        { "Ctrl held before the question", When::before_the_question, 0x11, true },
        { "a letter held before the question", When::before_the_question, 'A', false },
        { "Ctrl pressed during the question", When::during_the_question, 0x11, false },
        { "Alt pressed during the question", When::during_the_question, 0x12, false },
        { "Shift pressed while the clipboard is saved", When::while_saving, 0x10, false },
        { "Ctrl+C pressed and released during the question", When::during_the_question, 0, false },
        { "Ctrl+C pressed and released during the read delay", When::during_the_read_delay, 0, false },
        { "Ctrl+C pressed while Ctrl is still held", When::before_the_question, 0x11, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = FakeDesktop {};
        desktop.has_uia = true;
        AnsweringClipboard clipboard;
        clipboard.desktop = &desktop;
        CopyCapture<AnsweringClipboard::Snapshot> capture(clipboard.steps());
        ClipboardEngineSystem system = desktop.system();
        system.focus_is_terminal = [&]() -> std::optional<bool> {
            if (c.when == When::during_the_question && c.key != 0)
                clipboard.press(c.key);
            else if (c.when == When::during_the_question)
                clipboard.users_ctrl_c();
            return false;
        };
        if (c.when == When::while_saving)
            clipboard.while_saving = [&] { clipboard.press(c.key); };
        system.copy_selection = [&](const std::optional<CopyBaseline>& baseline) { return capture.capture(baseline); };
        system.note_copy_baseline = [&](WindowHandle window) { return capture.note_baseline(window); };
        engine.emplace(active, std::move(system));

        drag(100, 100, 200, 100);
        wait(100ms);
        poll();
        if (c.when == When::during_the_read_delay)
            clipboard.users_ctrl_c();
        wait(80ms);
        if (c.when == When::before_the_question)
            clipboard.press(c.key);
        EXPECT_FALSE(take().has_value());
        EXPECT_EQ(clipboard.keystrokes, 0);
        EXPECT_FALSE(capture.restore_pending());
        EXPECT_FALSE(capture.watching());
        EXPECT_EQ(engine->is_active(), c.read_waits) << engine->status_text();

        if (c.copy_while_waiting) {
            poll();
            wait(80ms);
            EXPECT_FALSE(take().has_value());
            clipboard.users_ctrl_c();
        }
        // Released on the next cycle: only a read that waited for it, and met nothing meanwhile, is made.
        clipboard.release_all();
        poll();
        wait(80ms);
        const bool reads = c.read_waits && !c.copy_while_waiting;
        const std::optional<CapturedText> captured = take();
        EXPECT_EQ(clipboard.keystrokes, reads ? 1 : 0);
        EXPECT_EQ(captured.has_value(), reads);
        if (captured) {
            EXPECT_EQ(captured->text, "selected");
        }
        engine.reset();
    }
}

TEST_F(ClipboardEngineTest, EveryPollAndResetRetriesAnOwedClipboardRestore)
{
    poll();
    poll();
    EXPECT_EQ(desktop.restore_retries, 2);
    engine->reset();
    EXPECT_EQ(desktop.restore_retries, 3);
}

TEST_F(ClipboardEngineTest, ActiveFlagFollowsEveryPoll)
{
    active->store(true);
    poll();
    EXPECT_FALSE(active->load());
}

// A dragged passage goes into a translation request whole: it is bounded as every captured text is.
TEST_F(ClipboardEngineTest, ACopiedPassageIsBoundedAsEveryCapturedTextIs)
{
    const auto repeat = [](std::string_view piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const std::string words_219 = repeat("word ", 43) + "done";
    struct Copied {
        const char* name;
        std::string copied;
        std::optional<std::string> captured;
    };
    const std::vector<Copied> rows = {
        { "a short text as it is", "Hello world", "Hello world" },
        { "lines and runs of white space become single spaces", "  Hello\r\n\t world\u200B \n", "Hello world" },
        { "ASCII of 220 characters as it is", words_219 + "!", words_219 + "!" },
        { "ASCII of 221 characters cut after 220", words_219 + "!?", words_219 + "!..." },
        { "a text without spaces cut after 220", std::string(5000, 'a'), std::string(220, 'a') + "..." },
        { "CJK of 220 characters as it is", repeat("\u6f22", 220), repeat("\u6f22", 220) },
        { "CJK of 2,000 characters cut after 220", repeat("\u6f22", 2000), repeat("\u6f22", 220) + "..." },
        { "characters beyond the BMP counted once", repeat("\U00020000", 2000), repeat("\U00020000", 220) + "..." },
        { "only invisible characters and white space", "\u200B \uFEFF\r\n", std::nullopt },
    };
    for (const Copied& row : rows) {
        SCOPED_TRACE(row.name);
        desktop = FakeDesktop {};
        make_engine();
        drag(100, 100, 200, 100);
        wait(180ms);
        desktop.copy_results.push_back(CopiedText { row.copied });
        const std::optional<CapturedText> captured = take();
        ASSERT_EQ(captured.has_value(), row.captured.has_value());
        EXPECT_EQ(engine->is_active(), row.captured.has_value());
        if (!captured)
            continue;
        // Compared as a whole, not printed: a wrong answer may run to pages.
        EXPECT_TRUE(captured->text == *row.captured) << code_point_count(captured->text) << " characters";
        EXPECT_TRUE(take() == captured) << "the cache holds the bounded text";
        // The Google query carries the text percent-encoded from UTF-8: even the widest characters keep
        // the request line within the 8 KiB that web servers commonly take.
        EXPECT_LT(form_url_encode(captured->text).size(), 8192u);
    }
}

// With the mouse hook running: each poll takes the presses and releases since the last one, with their
// own points and times, however short they were.
class ClipboardEngineRingTest : public ClipboardEngineTest {
public:
    void SetUp() override
    {
        desktop.hooked = true;
        desktop.now = EngineInstant(1h);
        make_engine();
    }

    // An event `ago` before the clock's now.
    MouseButtonEvent press_event(std::int32_t x, std::int32_t y, std::chrono::milliseconds ago) const
    {
        MouseButtonEvent event;
        event.at = desktop.now - ago;
        event.x = x;
        event.y = y;
        event.down = true;
        return event;
    }
    MouseButtonEvent release_event(std::int32_t x, std::int32_t y, std::chrono::milliseconds ago,
                                   std::uint64_t farthest = 0) const
    {
        MouseButtonEvent event = press_event(x, y, ago);
        event.down = false;
        event.farthest_squared = farthest;
        return event;
    }
    // One worker cycle's poll with these events.
    void poll_events(std::vector<MouseButtonEvent> events, bool overflowed = false)
    {
        desktop.batches.push_back(MouseEventBatch { std::move(events), overflowed });
        poll();
    }
};

TEST_F(ClipboardEngineRingTest, ADoubleClickMadeInsideOneCycleSchedulesTheReadAfterItsRelease)
{
    // Presses of 30 ms, 110 ms apart, all between two polls.
    poll_events({ press_event(100, 100, 170ms), release_event(100, 100, 140ms), press_event(101, 100, 60ms),
                  release_event(101, 100, 30ms) });
    EXPECT_EQ(engine->status_text(), "clipboard pending");
    EXPECT_EQ(desktop.button_polls, 0) << "the button is not polled while the hook runs";
    // Due 180 ms after the second release.
    wait(149ms);
    EXPECT_FALSE(take());
    EXPECT_EQ(desktop.copies, 0);
    desktop.copy_results.push_back(CopiedText { "word" });
    wait(1ms);
    EXPECT_EQ(take(), (CapturedText { "Clipboard selection", "word", "clipboard selection fallback" }));
}

TEST_F(ClipboardEngineRingTest, APressAndReleaseInsideOneCycleIsAClickThatAStreakCounts)
{
    poll_events({ press_event(100, 100, 60ms), release_event(100, 100, 20ms) });
    EXPECT_EQ(engine->status_text(), "idle");
    EXPECT_FALSE(engine->is_active());
    // The second click of the streak, 400 ms after the first by the clicks' own times.
    wait(300ms);
    poll_events({ press_event(100, 100, 100ms), release_event(100, 100, 80ms) });
    EXPECT_EQ(engine->status_text(), "clipboard pending");
}

TEST_F(ClipboardEngineRingTest, ClicksThatThePollsSawTogetherButTheUserMadeFarApartAreNoStreak)
{
    // The worker stalled: both clicks come in one batch, 700 ms apart.
    poll_events({ press_event(100, 100, 800ms), release_event(100, 100, 760ms), press_event(100, 100, 60ms),
                  release_event(100, 100, 30ms) });
    EXPECT_FALSE(engine->is_active());
}

TEST_F(ClipboardEngineRingTest, ADragSeenOnlyThroughTheRingsEventsIsADrag)
{
    // Out and back between two polls: only the hook's reach of the drag tells.
    poll_events({ press_event(100, 100, 60ms), release_event(101, 100, 20ms, 40 * 40) });
    EXPECT_EQ(engine->status_text(), "clipboard pending");
    // A press that stayed within 7 px is a click.
    wait(1s);
    poll_events({ press_event(300, 300, 60ms), release_event(300, 300, 20ms, 49) });
    EXPECT_FALSE(engine->is_active());
}

TEST_F(ClipboardEngineRingTest, AHeldPressIsFollowedByThePointerUntilItsRelease)
{
    poll_events({ press_event(100, 100, 20ms) });
    EXPECT_EQ(engine->status_text(), "mouse drag tracking");
    desktop.pointer = ScreenPoint { 150, 100 };
    wait(80ms);
    poll_events({});
    EXPECT_EQ(engine->status_text(), "mouse drag ready");
    wait(80ms);
    poll_events({ release_event(150, 100, 10ms) });
    EXPECT_EQ(engine->status_text(), "clipboard pending");
}

TEST_F(ClipboardEngineRingTest, AnOverflowDropsThePressInProgressAndTheStreak)
{
    poll_events({ press_event(100, 100, 60ms), release_event(100, 100, 50ms), press_event(100, 100, 20ms) });
    wait(10ms);
    poll_events({ release_event(100, 100, 5ms) }, true);
    EXPECT_FALSE(engine->is_active());
    poll_events({ press_event(100, 100, 3ms), release_event(100, 100, 1ms) });
    EXPECT_FALSE(engine->is_active()) << "the first click of a new streak";
}

// With the keyboard hook running: the user typing over a selection that was read, pasting, cutting,
// undoing or redoing there, or another window coming to the front, ends it; the other keys leave it.
class ClipboardEngineTypingTest : public ClipboardEngineTest {
public:
    void SetUp() override { fresh_desktop(); }
    void fresh_desktop()
    {
        desktop = FakeDesktop {};
        desktop.keys_hooked = true;
        desktop.now = EngineInstant(1h);
        make_engine();
    }

    // A key event at the clock's now.
    KeyEvent key(std::uint16_t virtual_key, bool down = true, std::uint16_t modifiers = 0,
                 std::uint16_t flags = 0) const
    {
        KeyEvent event;
        event.at = desktop.now;
        event.virtual_key = virtual_key;
        event.modifiers = modifiers;
        event.flags = flags;
        event.down = down;
        return event;
    }
    // One worker cycle's poll with these key events.
    void type(std::vector<KeyEvent> events)
    {
        desktop.keys = std::move(events);
        poll();
    }
    // A double click on a word, read 180 ms after it and cached.
    void read_a_word()
    {
        click(100, 100);
        wait(100ms);
        click(100, 100);
        wait(180ms);
        desktop.copy_results.push_back(CopiedText { "word" });
        ASSERT_TRUE(take().has_value());
        ASSERT_EQ(engine->status_text(), "clipboard cached");
    }
};

struct AfterTheRead {
    const char* name;
    std::function<void(ClipboardEngineTypingTest&)> act;
    bool kept;
};

TEST_F(ClipboardEngineTypingTest, TypingOverTheSelectionOrAnotherWindowInFrontEndsTheCachedText)
{
    using T = ClipboardEngineTypingTest;
    using namespace key_modifier;
    const std::vector<AfterTheRead> rows = {
        { "a letter typed over it",
          [](T& t) {
              t.type({ t.key('X'), t.key('X', false) });
          },
          false },
        { "a capital, with Shift held",
          [](T& t) {
              t.type({ t.key(0x10, true, left_shift), t.key('X', true, left_shift) });
          },
          false },
        { "a space", [](T& t) { t.type({ t.key(0x20) }); }, false },
        { "Backspace", [](T& t) { t.type({ t.key(0x08) }); }, false },
        { "Delete", [](T& t) { t.type({ t.key(0x2E) }); }, false },
        { "Enter", [](T& t) { t.type({ t.key(0x0D) }); }, false },
        { "a character typed with AltGr", [](T& t) { t.type({ t.key('Q', true, left_ctrl | right_alt) }); }, false },
        { "a letter a while later",
          [](T& t) {
              t.wait(5s);
              t.type({ t.key('X') });
          },
          false },
        { "another window in front (Alt+Tab)",
          [](T& t) {
              t.type({ t.key(0x12, true, left_alt), t.key(0x09, true, left_alt), t.key(0x09, false, left_alt),
                       t.key(0x12, false) });
              EXPECT_TRUE(t.engine->is_active()) << "the keys of Alt+Tab type nothing";
              t.desktop.foreground = other_window;
              t.poll();
          },
          false },
        { "no window in front",
          [](T& t) {
              t.desktop.foreground.reset();
              t.poll();
          },
          false },
        { "key events lost",
          [](T& t) {
              t.desktop.keys_overflowed = true;
              t.poll();
          },
          false },
        { "the user's own Ctrl+C",
          [](T& t) {
              t.type({ t.key(0x11, true, left_ctrl), t.key('C', true, left_ctrl), t.key('C', false, left_ctrl),
                       t.key(0x11, false) });
          },
          true },
        { "Ctrl+V pasted over it",
          [](T& t) {
              t.type({ t.key(0x11, true, left_ctrl), t.key('V', true, left_ctrl) });
          },
          false },
        { "Ctrl+X cut it", [](T& t) { t.type({ t.key('X', true, right_ctrl) }); }, false },
        { "Ctrl+Z undone", [](T& t) { t.type({ t.key('Z', true, left_ctrl) }); }, false },
        { "Ctrl+Y redone", [](T& t) { t.type({ t.key('Y', true, left_ctrl) }); }, false },
        { "Ctrl+Shift+Z redone", [](T& t) { t.type({ t.key('Z', true, left_ctrl | left_shift) }); }, false },
        { "Ctrl+Shift+V pasted as plain text", [](T& t) { t.type({ t.key('V', true, left_ctrl | left_shift) }); },
          false },
        { "Ctrl+Backspace", [](T& t) { t.type({ t.key(0x08, true, left_ctrl) }); }, true },
        { "Ctrl+A and Ctrl+F",
          [](T& t) {
              t.type({ t.key('A', true, left_ctrl), t.key('F', true, left_ctrl) });
          },
          true },
        { "Ctrl+V only released", [](T& t) { t.type({ t.key('V', false, left_ctrl) }); }, true },
        { "an injected Ctrl+V", [](T& t) { t.type({ t.key('V', true, left_ctrl, key_event_flag::injected) }); }, true },
        { "Ctrl+Alt+Z, which types nothing here", [](T& t) { t.type({ t.key('Z', true, left_ctrl | left_alt) }); },
          true },
        { "an Alt shortcut", [](T& t) { t.type({ t.key('F', true, left_alt) }); }, true },
        { "a Windows-key shortcut", [](T& t) { t.type({ t.key('E', true, left_win) }); }, true },
        { "an injected key", [](T& t) { t.type({ t.key('V', true, 0, key_event_flag::injected) }); }, true },
        { "Shift, an arrow, Escape and F5",
          [](T& t) {
              t.type({ t.key(0x10, true, left_shift), t.key(0x10, false), t.key(0x25), t.key(0x1B), t.key(0x74) });
          },
          true },
        { "only a key-up", [](T& t) { t.type({ t.key('X', false) }); }, true },
        { "a key typed before the double click ended, seen after the read",
          [](T& t) {
              KeyEvent early = t.key('X');
              early.at -= 300ms;
              t.type({ early });
          },
          true },
        { "a poll with nothing new", [](T& t) { t.poll(); }, true },
        { "a click on the scroll bar", [](T& t) { t.click(790, 100); }, true },
    };
    for (const AfterTheRead& row : rows) {
        SCOPED_TRACE(row.name);
        fresh_desktop();
        ASSERT_NO_FATAL_FAILURE(read_a_word());
        row.act(*this);
        EXPECT_EQ(engine->is_active(), row.kept);
        EXPECT_EQ(active->load(), row.kept);
        EXPECT_EQ(engine->status_text(), row.kept ? "clipboard cached" : "idle");
        EXPECT_EQ(take().has_value(), row.kept);
        EXPECT_EQ(desktop.copies, 1);
    }
}

TEST_F(ClipboardEngineTypingTest, TypingBeforeTheReadMeansNoRead)
{
    click(100, 100);
    wait(100ms);
    click(100, 100);
    wait(60ms);
    type({ key('X') });
    EXPECT_FALSE(engine->is_active());
    wait(120ms);
    desktop.copy_results.push_back(CopiedText { "whatever is selected now" });
    EXPECT_FALSE(take().has_value());
    EXPECT_EQ(desktop.copies, 0);
}

TEST_F(ClipboardEngineTypingTest, KeysAreLookedUpOnlyWhileASelectionIsInPlay)
{
    type({ key('X'), key('Y') });
    EXPECT_EQ(desktop.key_text_queries, 0);
    ASSERT_NO_FATAL_FAILURE(read_a_word());
    EXPECT_EQ(desktop.key_text_queries, 0);
    type({ key('X'), key('Y') });
    EXPECT_EQ(desktop.key_text_queries, 1) << "the first key that types ends it";
}

// Keys and clicks of one cycle come in two batches: each key is measured against the gesture of its time.
TEST_F(ClipboardEngineRingTest, KeysOfTheCycleOfADoubleClickCountOnlyAfterIt)
{
    struct Order {
        const char* name;
        std::chrono::milliseconds key_ago;
        bool reads;
    };
    const Order orders[] = {
        { "typed before the double click", 200ms, true },
        { "typed after the double click", 10ms, false },
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        desktop = FakeDesktop {};
        desktop.hooked = true;
        desktop.keys_hooked = true;
        desktop.now = EngineInstant(1h);
        make_engine();
        KeyEvent typed;
        typed.at = desktop.now - order.key_ago;
        typed.virtual_key = 'X';
        typed.down = true;
        desktop.keys = { typed };
        poll_events({ press_event(100, 100, 170ms), release_event(100, 100, 140ms), press_event(101, 100, 60ms),
                      release_event(101, 100, 30ms) });
        EXPECT_EQ(engine->is_active(), order.reads);
    }
}

} // namespace
} // namespace vexilo
