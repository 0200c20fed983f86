// One worker cycle at a time against a scripted desktop: a mouse, a keyboard, a Win32 caret, a mouse hook's
// last click, UI Automation answers, a clipboard that copies a known text and a Google endpoint that
// answers "g:" and the text. The clock moves only when a test says so.

#include "src/app/worker/worker_step.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/anchor/anchor_providers.h"
#include "src/overlay/placement.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/plain_cycle_settings.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttp;

// All the foreground_window functions below return this one handle, so the window in front never
// changes here. A focus move in these tests is always one inside this window, and the FocusEvents
// carry the same handle.
constexpr WindowHandle editor = 0x100;
constexpr std::uint16_t vk_tab_key = 9;
// The editor window lies inside the work area, and the expected panel positions below are the
// plain anchor plus its offsets. Another work area or DPI scale could shift those numbers.
const ScreenRect editor_rect = ScreenRect::make(0, 0, 1000, 700);
const ScreenRect work_area = ScreenRect::make(0, 0, 1920, 1040);
// Left edge 100 and bottom 120 matter most: a panel anchored to this caret is expected at x 100
// and y 120 + 12 = 132.
const ScreenRect caret_box = ScreenRect::make(100, 100, 102, 120);

// Everything the engines, providers and placement ask of the system, in one place.
struct Desktop {
    EngineInstant now = EngineInstant(1000s);
    bool button = false;
    // The engines and the anchor providers read this pointer, which is set from the start. The
    // worker step itself reads fallback_pointer, which is empty until point_at runs, so a test can
    // give one a position and leave the other without.
    std::optional<ScreenPoint> pointer = ScreenPoint { 400, 400 };
    Result<std::optional<ScreenPoint>> fallback_pointer = std::optional<ScreenPoint> {}; // set by point_at
    Result<std::optional<ScreenRect>> caret = std::optional<ScreenRect> {};
    std::optional<LastClick> hook_click;
    // Indexed by virtual key code. A read clears the entry, as GetAsyncKeyState does with its
    // pressed-since-last-call bit, so one press is seen once.
    std::array<bool, 256> pressed_since {};
    std::optional<Error> key_error;
    std::string clipboard_selection = "Hello world";
    // A running total, not a flag: a test reports a tap by adding one, and the step has to notice
    // the difference.
    std::uint64_t shift_taps = 0;

    // The hooks' keys and focus moves since the last poll; while the hooks do not run, keys are polled.
    bool hooks_running = false;
    // Drained by each poll while hooks_running is set. Events pushed while it is false stay here
    // unseen.
    std::vector<KeyEvent> hook_keys;
    std::vector<FocusEvent> hook_focus;
    bool plain_edit_focus = true; // the Win32 focus is an edit field that is no password field

    // UI Automation's answers.
    Result<bool> accepts_typing = true;
    // Called before the answer is returned, so whatever it pushes is newer than the focus the
    // answer is about. It stays installed until a test clears it, and would otherwise run again in
    // the next cycle.
    std::function<void()> during_typing_test; // what happens while UI Automation answers the test
    std::optional<CapturedText> focus;
    std::optional<CapturedText> hover;
    std::optional<Error> focus_error;

    // Keeps both pointers in step. A test that wants only the step's own cursor lookup to fail
    // calls this first and then overwrites fallback_pointer.
    void point_at(std::int32_t x, std::int32_t y)
    {
        pointer = ScreenPoint { x, y };
        fallback_pointer = pointer;
    }
};

// Answers from the Desktop at the moment of each call, so a test may change an answer between two
// steps without building the engine again.
class ScriptedUia final : public UiaQueries {
public:
    explicit ScriptedUia(Desktop& desktop) : m_desktop(desktop) {}

    Result<std::optional<CapturedText>> focus_text(CapturePoint) override
    {
        // The error wins over a focus text that is also set, which lets a test make the capture
        // fail without clearing anything else.
        if (m_desktop.focus_error)
            return std::unexpected(*m_desktop.focus_error);
        return m_desktop.focus;
    }
    Result<std::optional<CapturedText>> selection_at_point(std::int32_t, std::int32_t) override
    {
        return std::optional<CapturedText> {};
    }
    Result<std::optional<CapturedText>> hover_text(std::int32_t, std::int32_t) override { return m_desktop.hover; }
    Result<bool> focus_accepts_typing() override
    {
        if (m_desktop.during_typing_test)
            m_desktop.during_typing_test();
        return m_desktop.accepts_typing;
    }
    std::optional<bool> is_scroll_control_at(std::int32_t, std::int32_t) override { return false; }
    Result<std::optional<UiaCaretAnchor>> caret_anchor() override { return std::optional<UiaCaretAnchor> {}; }
    std::optional<bool> focus_is_terminal() override { return false; }

private:
    // A reference, so the Desktop must outlive the engine. Tests reset it by assigning a new value
    // to the same object, which keeps this reference and the lambdas' captures valid.
    Desktop& m_desktop;
};

// The lambdas hold the Desktop by reference and read it when called; copying values here would
// freeze the clock and the mouse at the time of the build.
UiaEngineSystem uia_system(Desktop& d)
{
    UiaEngineSystem s;
    s.foreground_window = [] { return std::optional<WindowHandle>(editor); };
    s.left_button_down = [&d] { return d.button; };
    s.cursor_position = [&d] { return d.pointer; };
    s.now = [&d] { return d.now; };
    return s;
}

ClipboardEngineSystem clipboard_system(Desktop& d)
{
    ClipboardEngineSystem s;
    s.left_button_down = [&d] { return d.button; };
    s.cursor_position = [&d] { return d.pointer; };
    s.foreground_window = [] { return std::optional<WindowHandle>(editor); };
    s.foreground_window_rect = [] { return std::optional<ScreenRect>(editor_rect); };
    s.window_class_name = [](WindowHandle) { return std::string("Notepad"); };
    s.is_client_area_at = [](std::int32_t, std::int32_t) { return true; };
    s.is_on_scrollbar_band = [](std::int32_t, std::int32_t) { return false; };
    s.key_down = [](std::uint16_t) { return false; };
    // Ignores the baseline and always succeeds with the scripted text, so repeated copies give the
    // same selection unless a test changes the text.
    s.copy_selection = [&d](const std::optional<CopyBaseline>&) -> Result<CopiedText> {
        return CopiedText(d.clipboard_selection);
    };
    s.now = [&d] { return d.now; };
    return s;
}

KeyboardBufferSystem keyboard_system(Desktop& d)
{
    KeyboardBufferSystem s;
    s.foreground_window = [] { return std::optional<WindowHandle>(editor); };
    s.left_button_down = [&d] { return d.button; };
    s.key_state_bits = [&d](std::uint16_t key) {
        // The state is taken before it is cleared in the next line; in the other order a press
        // would never be reported. The first bit stays false, in line with key_down below: a key
        // here is pressed and already released.
        const KeyBits bits { false, d.pressed_since[key] };
        d.pressed_since[key] = false;
        return bits;
    };
    s.key_down = [&d](std::uint16_t key) {
        // Asking whether a key is down also uses up its press, because GetAsyncKeyState serves
        // both questions. A buffer that asks key_down first would therefore lose the press from
        // key_state_bits.
        d.pressed_since[key] = false;
        return false;
    };
    s.typed_text_for_key = [&d](std::uint16_t key) -> Result<std::optional<std::string>> {
        // Reached only when the buffer asks for a key's text, so a test that wants this error must
        // also mark a key as pressed.
        if (d.key_error)
            return std::unexpected(*d.key_error);
        // Virtual key codes of letters equal the capital letters, so 'H' (72) becomes 72 - 65 + 97
        // = 104, which is 'h'. Other keys, Tab among them, give no text.
        if (key >= 'A' && key <= 'Z')
            return std::string(1, static_cast<char>(key - 'A' + 'a'));
        return std::nullopt;
    };
    s.synthetic_copy_count = [] { return std::uint64_t { 0 }; };
    s.focus_is_password = [] { return false; };
    s.focus_is_plain_edit = [&d] { return d.plain_edit_focus; };
    s.key_events = [&d]() -> std::optional<KeyEventBatch> {
        if (!d.hooks_running)
            return std::nullopt;
        // The exchange hands the events over and leaves the queue empty, so each event is
        // delivered in exactly one batch and a later cycle sees only what was pushed since.
        return KeyEventBatch { std::exchange(d.hook_keys, {}), false };
    };
    s.focus_events = [&d]() -> std::optional<FocusEventBatch> {
        if (!d.hooks_running)
            return std::nullopt;
        return FocusEventBatch { std::exchange(d.hook_focus, {}), false };
    };
    // The hook path's counterpart of typed_text_for_key with the same letter rule. It does not
    // look at key_error, so that error can be provoked only while keys are polled.
    s.key_event_text = [](std::uint16_t key, std::uint16_t, std::uint16_t) -> std::optional<KeyText> {
        if (key >= 'A' && key <= 'Z')
            return KeyText { std::string(1, static_cast<char>(key - 'A' + 'a')), false };
        return std::nullopt;
    };
    return s;
}

// Serves both the primary providers and the last-click-only ones, so the two sets see the same
// caret, mouse and click.
AnchorSystem anchor_system(Desktop& d)
{
    AnchorSystem s;
    s.foreground_window_rect = [] { return std::optional<ScreenRect>(editor_rect); };
    s.monitor_info_for_rect = [](const ScreenRect&) { return std::optional<ScreenRect>(work_area); };
    s.caret_rect = [&d] { return d.caret; };
    s.load_last_click = [&d] { return d.hook_click; };
    s.left_button_down = [&d] { return d.button; };
    s.cursor_position = [&d] { return d.pointer; };
    s.now = [&d] { return d.now; };
    return s;
}

// The step's own view of the system, apart from the engines' and providers' views. The DPI scale
// is 1.0, so the offsets of 24 and 12 in the expected positions are plain pixels.
WorkerStepSystem step_system(Desktop& d)
{
    WorkerStepSystem s;
    s.shift_tap_total = [&d] { return d.shift_taps; };
    s.pointer.cursor_position = [&d] { return d.fallback_pointer; };
    s.pointer.foreground_window_rect = [] { return Result<std::optional<ScreenRect>>(editor_rect); };
    s.pointer.work_area_for = [](const ScreenRect&) { return std::optional<ScreenRect>(work_area); };
    s.placement.dpi_scale_for_rect = [](const ScreenRect&) { return std::optional<float>(1.0f); };
    s.placement.monitor_info_for_rect = [](const ScreenRect&) { return std::optional<ScreenRect>(work_area); };
    s.now = [&d] { return d.now; };
    return s;
}

// Needs q to be the last parameter, since it takes everything after the last "&q=". The text stays
// URL-encoded: "Hello world" is returned as "Hello+world", which is why the expected translations
// contain plus signs.
std::string google_query_text(const HttpRequest& request) { return request.url.substr(request.url.rfind("&q=") + 3); }

// Builds a whole worker from real engines over the scripted Desktop. A test calls build once, or
// again after assigning a fresh Desktop and fresh WorkerParts, then changes the Desktop and runs
// single cycles with step or good_step. No thread is started: Google answers inline, and AI jobs
// wait in a list.
class WorkerStepTest : public ::testing::Test {
protected:
    // with_uia false builds the parts as on a system without a UI Automation client.
    void build(bool with_uia)
    {
        // Produces the nested array of a Google reply, for example [[["g:h"]]] for "h". The text
        // goes in without JSON escaping, which works because it is still URL-encoded and holds no
        // quotes.
        google->set_answer(
            [](const HttpRequest& r) -> Result<std::string> { return R"([[["g:)" + google_query_text(r) + R"("]]])"; });
        // Otherwise parts.uia keeps the value of a default WorkerParts, so a test that builds
        // twice must reset parts first or the old engine would remain.
        if (with_uia)
            parts.uia = std::make_unique<UiaCaptureEngine>(std::make_unique<ScriptedUia>(desktop), uia_system(desktop));
        parts.clipboard = std::make_unique<ClipboardSelectionEngine>(clipboard_flag, clipboard_system(desktop));
        parts.keyboard = std::make_unique<KeyboardBuffer>(keyboard_flag, keyboard_system(desktop));
        // The gates get the very flag objects that the engines above and the parts hold. Separate
        // flags would compile just as well, but the providers would then not see the engines'
        // state.
        parts.primary_providers = make_primary_providers(
            nullptr,
            PrimaryGateCells { keyboard_flag, parts.typing_wait_flag, clipboard_flag, parts.point_capture_flag },
            anchor_system(desktop));
        // These providers depend on the last_click_only flag, which step copies from the settings
        // before each cycle.
        parts.last_click_only_providers = make_last_click_only_providers(last_click_only, anchor_system(desktop));
        parts.translator =
            std::make_unique<Translator>(GoogleTranslator(google->client(), "http://g"), AiTranslator(ai->client()));
        CoordinatorSeams seams;
        seams.now = [this] { return desktop.now; };
        // Only stores the job. A test decides when the AI request thread runs by calling the
        // stored function, and until then the request stays unanswered.
        seams.start_thread = [this](std::function<void()> body) { jobs.push_back(std::move(body)); };
        // Any AI job that is run therefore ends in this error, whose text
        // FailedAiRequestIsPanelTextLikeAnyFailedTranslation expects in the panel.
        seams.make_translator = []() -> Result<Translator> { return make_error("no translator in this test"); };
        seams.start_google_thread = [](std::function<void()> body) { body(); }; // Google answers at once
        parts.coordinator = std::make_unique<TranslationCoordinator>(std::move(seams));
        parts.system = step_system(desktop);
    }

    Result<OverlayView> step()
    {
        // The providers read a shared flag, not the settings, so it must be brought up to date
        // before the cycle. Without this line a changed setting would not reach them.
        last_click_only->store(settings.last_click_only_enabled);
        return worker_step(parts, settings, callbacks);
    }
    OverlayView good_step()
    {
        Result<OverlayView> view = step();
        // A failure is recorded without ending the test, since a function that returns a value
        // cannot use ASSERT. The error is read only when the check fails, because the streamed
        // message is not evaluated otherwise.
        EXPECT_TRUE(view) << view.error().to_string();
        return view ? *view : OverlayView {};
    }
    // Marks keys for the polled path only; with the hooks running use hook_key. The marks carry no
    // order, so tests that care about the order of letters type one letter per step.
    void type(std::initializer_list<std::uint16_t> keys)
    {
        for (const std::uint16_t key : keys)
            desktop.pressed_since[key] = true;
    }
    // A press, a move of 50 px and a release, each seen by one step; returns the last step's view.
    OverlayView drag()
    {
        desktop.point_at(200, 300);
        desktop.button = true;
        // The sequence number grows with each drag, so a second press counts as a new click even
        // at the same place. The click is where the button went down, (200, 300), not where it is
        // released.
        desktop.hook_click = LastClick { desktop.hook_click ? desktop.hook_click->sequence + 1 : 1, 200, 300 };
        good_step();
        desktop.point_at(250, 300);
        good_step();
        desktop.button = false;
        return good_step();
    }

    // A key tapped for 40 ms, as the keyboard hook records it.
    void hook_key(std::uint16_t virtual_key, EngineInstant at)
    {
        // Pushes the press first and the release 40 ms later. The queue is not sorted, so callers
        // must add keys in the order of their times.
        for (const bool down : { true, false }) {
            KeyEvent event;
            event.at = at + (down ? 0ms : 40ms);
            event.virtual_key = virtual_key;
            event.down = down;
            desktop.hook_keys.push_back(event);
        }
    }
    // Fresh parts with UI Automation and the hooks running; the window in front is met, and "h" is typed
    // into a field of it and translated.
    void start_typing_with_hooks()
    {
        desktop = Desktop {};
        parts = WorkerParts {};
        // A new fake starts with an empty request log, so later searches of it find only this
        // case's requests. It must come before build, which hands the fake's client to the
        // translator.
        google = FakeHttp::make();
        build(true);
        desktop.hooks_running = true;
        desktop.caret = std::optional<ScreenRect>(caret_box);
        good_step(); // meets the window in front
        desktop.hook_focus.push_back(FocusEvent { desktop.now + 10ms, editor, -4, 5 });
        hook_key('H', desktop.now + 30ms);
        // The focus event came at 10 ms, and H went down at 30 ms and up at 70 ms. Moving the
        // clock by 80 ms puts all of them in the past when the cycle runs.
        desktop.now += 80ms;
        ASSERT_EQ(good_step().translated_text, "g:h");
    }

    // Declared before parts and so destroyed after it: the engines and providers inside parts
    // refer to this object until they are gone.
    Desktop desktop;
    SharedBool keyboard_flag = make_shared_bool();
    SharedBool clipboard_flag = make_shared_bool();
    SharedBool last_click_only = make_shared_bool(false);
    std::shared_ptr<FakeHttp> google = FakeHttp::make();
    std::shared_ptr<FakeHttp> ai = FakeHttp::make();
    // Jobs are added by the coordinator's start_thread and are not removed by running them, so the
    // size counts the AI requests started so far.
    std::vector<std::function<void()>> jobs;
    WorkerParts parts;
    WorkerCycleSettings settings = testing::plain_cycle_settings();
    WorkerStatusCallbacks callbacks;
};

TEST_F(WorkerStepTest, DragWithSelectingOffIsSelectToTranslateDisabledWithBothGatesDown)
{
    build(true);
    settings.select_to_translate_enabled = false;
    // Both flags are raised by hand first, so finding them down afterwards proves that the step
    // lowered them.
    parts.point_capture_flag->store(true);
    parts.typing_wait_flag->store(true);
    desktop.point_at(200, 300);
    desktop.button = true;
    good_step();
    desktop.point_at(250, 300);
    // Counted after the press cycle, because only the cycle that sees the drag is meant to send
    // nothing. The button is still down in that cycle.
    const std::size_t requests = google->request_count();
    const OverlayView view = good_step();
    EXPECT_EQ(view, hidden_view("Select to translate disabled"));
    EXPECT_FALSE(parts.point_capture_flag->load());
    EXPECT_FALSE(parts.typing_wait_flag->load());
    EXPECT_FALSE(parts.clipboard->is_active()) << "the clipboard engine is reset while selecting is off";
    EXPECT_EQ(google->request_count(), requests);
}

// A Shift tap seen while the clipboard read is still due is swallowed; the same tap a cycle later flips
// the selection's panel to the dot.
TEST_F(WorkerStepTest, ShiftTapWhileTheClipboardReadIsPendingIsAbsorbed)
{
    struct Case {
        const char* name;
        bool tap_while_pending;
        bool expect_dot;
    };
    for (const Case& c : { Case { "tap while pending", true, false }, Case { "tap after the read", false, true } }) {
        SCOPED_TRACE(c.name);
        // Resetting the Desktop also takes the Shift total back to 0, so the parts are replaced
        // with it; old parts would compare against the total of the previous case.
        desktop = Desktop {};
        parts = WorkerParts {};
        build(false);
        desktop.point_at(200, 300);
        desktop.button = true;
        desktop.hook_click = LastClick { 1, 200, 300 };
        good_step();
        desktop.point_at(250, 300);
        good_step();
        desktop.button = false;
        if (c.tap_while_pending)
            ++desktop.shift_taps;
        // The clock has not moved since the release, so the copy is not due yet and the cycle can
        // only report that it is waiting.
        EXPECT_EQ(good_step(), hidden_view("Clipboard selection pending"));

        // Moves exactly to the due time, so this also checks that the read happens at the delay
        // itself and not only after it.
        desktop.now += clipboard_read_delay;
        if (!c.tap_while_pending)
            ++desktop.shift_taps;
        const OverlayView view = good_step();
        EXPECT_EQ(view.dot_visible, c.expect_dot);
        EXPECT_EQ(view.panel_visible, !c.expect_dot);
        if (!c.expect_dot) {
            EXPECT_EQ(view.translated_text, "g:Hello+world");
            EXPECT_EQ(view.anchor_summary, "Anchor: last click | Text: Clipboard selection");
            EXPECT_EQ(view.x, 200);
            // The panel hangs below the click at (200, 300): 300 + 24 + 12 = 336. Its x is 200
            // although the pointer ended at 250, because the anchor is the press.
            EXPECT_EQ(view.y, 300 + 24 + 12);
        }
    }
}

TEST_F(WorkerStepTest, HoverAnchorsAtTheCursorUnlessTheLastClickOnlyAnchorExists)
{
    struct Case {
        const char* name;
        bool last_click_only;
        std::int32_t x, y;
        const char* summary;
    };
    const std::vector<Case> cases = {
        { "caret resolves", false, 500, 300 + 24 + 12, "Anchor: cursor | Text: Hovered text" },
        { "last click only", true, 700, 200 + 24 + 12, "Anchor: last click | Text: Hovered text" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = Desktop {};
        parts = WorkerParts {};
        build(true);
        settings.hover_enabled = true;
        settings.hover_trigger_delay_ms = 0;
        settings.last_click_only_enabled = c.last_click_only;
        // The caret resolves in both cases and is used in neither: hovered text goes to the cursor
        // at (500, 300), or to the click at (700, 200) when only the last click is allowed.
        desktop.caret = std::optional<ScreenRect>(caret_box);
        desktop.hook_click = LastClick { 1, 700, 200 };
        desktop.hover = CapturedText { "Hovered text", "under the pointer", "uia text-pattern hover" };
        desktop.point_at(500, 300);
        const OverlayView view = good_step();
        ASSERT_TRUE(view.panel_visible) << view.status_line;
        EXPECT_EQ(view.anchor_summary, c.summary);
        EXPECT_EQ(view.x, c.x);
        EXPECT_EQ(view.y, c.y);
        EXPECT_EQ(view.translated_text, "g:under+the+pointer");
    }
}

TEST_F(WorkerStepTest, NoCursorPositionForAHoverCaptureHidesWithItsReason)
{
    build(true);
    settings.hover_enabled = true;
    settings.hover_trigger_delay_ms = 0;
    desktop.hover = CapturedText { "Hovered text", "under the pointer", "uia text-pattern hover" };
    desktop.point_at(500, 300);
    // The hover engine still sees its pointer at (500, 300) and captures the text. Only the step's
    // own lookup finds no cursor, so the text is there but has no place to go.
    desktop.fallback_pointer = std::optional<ScreenPoint> {};
    EXPECT_EQ(good_step(), hidden_view("No hover anchor"));
}

TEST_F(WorkerStepTest, TypingKeepsTheCaretAnchorOfItsGeneration)
{
    build(false);
    settings.debug_overlay_enabled = true;
    desktop.caret = std::optional<ScreenRect>(caret_box);
    // A click is available too, so the first view also shows that the caret is preferred over it.
    desktop.hook_click = LastClick { 1, 700, 200 };
    type({ 'H' });
    OverlayView view = good_step();
    ASSERT_TRUE(view.panel_visible) << view.status_line;
    EXPECT_EQ(view.translated_text, "g:h");
    EXPECT_EQ(view.status_line,
              "Anchor: win32 caret | Text: keyboard buffer fallback | Selection: idle | Target: vi | Engine: Google");
    // The cycle after the start of typing forgets the anchors once, and finds the caret again.
    type({ 'I' });
    view = good_step();
    EXPECT_EQ(view.x, 100);

    // Now only the last click resolves: the caret of this generation stays in use.
    desktop.caret = std::optional<ScreenRect> {};
    type({ 'X' });
    view = good_step();
    EXPECT_EQ(view.translated_text, "g:hix");
    EXPECT_EQ(view.anchor_summary, "Anchor: win32 caret | Text: Keyboard buffer");
    EXPECT_EQ(view.x, 100);
    EXPECT_EQ(view.y, 120 + 12);
}

TEST_F(WorkerStepTest, FailedTranslationIsPanelTextNeverAnAiResult)
{
    build(false);
    google->set_answer([](const HttpRequest&) -> Result<std::string> {
        // Only the outer context reaches the panel. The cause, "connection refused", is left out
        // of the expected text.
        return std::unexpected(Error("connection refused").context("failed to send request to g"));
    });
    desktop.caret = std::optional<ScreenRect>(caret_box);
    type({ 'H' });
    const OverlayView view = good_step();
    ASSERT_TRUE(view.panel_visible);
    EXPECT_EQ(view.translated_text, "Translation unavailable: failed to send request to g");
    EXPECT_FALSE(view.from_ai);
}

TEST_F(WorkerStepTest, TheDotWaitsForTypingWithoutTranslating)
{
    build(false);
    settings.compact_until_typing_enabled = true;
    desktop.caret = std::optional<ScreenRect>(caret_box);
    const OverlayView view = good_step();
    EXPECT_TRUE(view.dot_visible);
    EXPECT_FALSE(view.panel_visible);
    EXPECT_EQ(view.status_line, "Anchor: win32 caret | Text: waiting for keyboard input | Selection: idle");
    EXPECT_EQ(view.x, 100);
    EXPECT_TRUE(parts.typing_wait_flag->load());
    // The dot appears from the anchor alone, so waiting for input costs no request.
    EXPECT_EQ(google->request_count(), 0u);
}

TEST_F(WorkerStepTest, ThePlaceholderWithoutUiAutomationIsTranslatedLikeText)
{
    build(false);
    desktop.caret = std::optional<ScreenRect>(caret_box);
    const OverlayView view = good_step();
    ASSERT_TRUE(view.panel_visible);
    // The plus signs show that the placeholder really went through Google as a query and was not
    // just displayed.
    EXPECT_EQ(view.translated_text, "g:Waiting+for+keyboard+input.");
    EXPECT_EQ(view.anchor_summary, "Anchor: win32 caret | Text: Text capture unavailable");
}

TEST_F(WorkerStepTest, NothingToAnchorToIsNoTypingAnchor)
{
    build(false);
    // With neither a caret nor a recorded click, and no text captured, there is no place for a
    // panel, so the step hides it and does not fail.
    EXPECT_EQ(good_step(), hidden_view("No typing anchor"));
}

TEST_F(WorkerStepTest, AiProviderShowsTheInterimAndRaisesTheDebounceCallback)
{
    build(false);
    int debounces = 0;
    callbacks.on_debounce_started = [&] { ++debounces; };
    settings.translation_provider_index = 1;
    settings.debug_overlay_enabled = true;
    desktop.caret = std::optional<ScreenRect>(caret_box);
    type({ 'H' });
    const OverlayView view = good_step();
    EXPECT_EQ(view.translated_text, "g:h");
    // The text is Google's interim answer, so from_ai is false even though the view names provider
    // 1 as the chosen one.
    EXPECT_FALSE(view.from_ai);
    EXPECT_EQ(view.provider, 1u);
    EXPECT_EQ(debounces, 1);
    EXPECT_TRUE(view.status_line.ends_with(" | Engine: AI")) << view.status_line;
}

TEST_F(WorkerStepTest, EngineAndProviderErrorsEndTheStep)
{
    struct Case {
        const char* name;
        std::function<void(Desktop&, WorkerCycleSettings&)> arrange;
        const char* message;
    };
    const std::vector<Case> cases = {
        { "keyboard",
          [](Desktop& d, WorkerCycleSettings&) {
              // Both lines are needed: the error is returned only when a pressed key's text is
              // asked for.
              d.key_error = Error("failed to read keyboard state");
              d.pressed_since['H'] = true;
          },
          "failed to read keyboard state" },
        { "caret", [](Desktop& d, WorkerCycleSettings&) { d.caret = make_error("failed to read caret"); },
          "failed to read caret" },
        { "capture", [](Desktop& d, WorkerCycleSettings&) { d.focus_error = Error("failed to read focus"); },
          "failed to read focus" },
        { "cursor",
          [](Desktop& d, WorkerCycleSettings& s) {
              s.hover_enabled = true;
              s.hover_trigger_delay_ms = 0;
              // There must be hovered text to place, or the step would not need the cursor and its
              // error would not show.
              d.hover = CapturedText { "Hovered text", "x", "uia text-pattern hover" };
              d.fallback_pointer = make_error("failed to read cursor");
          },
          "failed to read cursor" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = Desktop {};
        // The cursor case changes the settings, so each case starts from the plain ones.
        settings = testing::plain_cycle_settings();
        parts = WorkerParts {};
        build(true);
        c.arrange(desktop, settings);
        const Result<OverlayView> view = step();
        ASSERT_FALSE(view);
        EXPECT_EQ(view.error().message(), c.message);
        // The fake is shared by all the cases, so zero here means that neither this case nor an
        // earlier one sent a request.
        EXPECT_EQ(google->request_count(), 0u);
    }
}

TEST_F(WorkerStepTest, FailingTypingTestLetsTheClipboardSelectionThrough)
{
    build(true);
    // Unlike a failing focus_text, which ends the step, a failing typing test is tolerated: the
    // drag's three steps and the read after it must all succeed.
    desktop.accepts_typing = make_error("focus gone");
    drag();
    desktop.now += clipboard_read_delay;
    EXPECT_EQ(good_step().translated_text, "g:Hello+world");
}

// Whether any Google request so far asked to translate exactly the text.
bool asked_to_translate(const FakeHttp& google, std::string_view text)
{
    for (const HttpRequest& request : google.requests()) {
        if (google_query_text(request) == text)
            return true;
    }
    return false;
}

// UI Automation answers "plain field" for the focus the typing test found when it began; meanwhile the
// focus moves to another element of the same window (a browser's password field) and a key arrives.
// That answer never judges the key: the next cycle's test does.
TEST_F(WorkerStepTest, KeyAfterAFocusMoveDuringTheTypingTestWaitsForTheNextCyclesTest)
{
    struct Case {
        const char* name;
        bool next_test_takes_typing;
    };
    for (const Case& c : { Case { "the field moved to is a password field", false },
                           Case { "the field moved to is a plain field", true } }) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start_typing_with_hooks());

        desktop.now += 80ms;
        desktop.during_typing_test = [&] {
            // The same window as the first focus event but a different last number, 7 after 5,
            // which makes it another element. Its time is ahead of the clock, so it falls after
            // the moment the test began.
            desktop.hook_focus.push_back(FocusEvent { desktop.now + 10ms, editor, -4, 7 });
            hook_key('S', desktop.now + 30ms);
        };
        good_step();
        EXPECT_FALSE(asked_to_translate(*google, "s")) << "the test's answer was of the field the focus left";

        // Cleared before the next step, or that step's typing test would push the focus move and
        // the key a second time.
        desktop.during_typing_test = nullptr;
        desktop.accepts_typing = c.next_test_takes_typing;
        desktop.now += 80ms;
        const OverlayView view = good_step();
        EXPECT_EQ(asked_to_translate(*google, "s"), c.next_test_takes_typing);
        if (c.next_test_takes_typing) {
            EXPECT_EQ(view.translated_text, "g:s");
        }
    }
}

// A Tab moves the focus inside the window, but the application has not handled it when the cycle's
// typing test is taken: that answer is of the field the focus leaves. The key typed right after the Tab
// waits for the focus event that follows it, and then for an answer taken after that event; without a
// focus event, for an answer taken the settle time after the Tab.
TEST_F(WorkerStepTest, KeyRightAfterATabWaitsForTheFocusEventThatFollowsIt)
{
    struct Case {
        const char* name;
        bool focus_event;            // the application's focus event comes, in the next cycle's batch
        bool newer_answer;           // whether the answers after it take typed text
        // Left at -1 by the password case, which must never send "s".
        int first_cycle_with_s = -1; // the first cycle after the Tab's whose request holds "s"; -1: none
    };
    const Case cases[] = {
        { "the Tab went to a password field", true, false },
        { "the Tab went to a plain field", true, true, 1 },
        { "no focus event: the focus stayed", false, true, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start_typing_with_hooks());

        // The Tab and the key, answered for the field the focus leaves.
        desktop.now += 80ms;
        // With T as this cycle's time, the Tab goes down at T+10 and S at T+70, both after the
        // typing test taken at T. The next cycles run at T+80, T+160, T+240 and T+320.
        const EngineInstant tab_at = desktop.now + 10ms;
        hook_key(vk_tab_key, tab_at);
        hook_key('S', tab_at + 60ms);
        good_step();
        EXPECT_FALSE(asked_to_translate(*google, "s")) << "judged on the answer taken before the Tab was handled";

        // At T+75 the event comes after S and before the cycle at T+80, so that cycle's answer is
        // the first one newer than the focus move. This gives the 1 in the plain field case.
        if (c.focus_event)
            desktop.hook_focus.push_back(FocusEvent { tab_at + 65ms, editor, -4, 7 });
        desktop.accepts_typing = c.newer_answer;
        for (int cycle = 1; cycle <= 4; ++cycle) {
            desktop.now += 80ms;
            good_step();
            // Without a focus event the answers come 70, 150 and 230 ms after the Tab. The third
            // is the first taken late enough, hence cycle 3; the fourth cycle checks that the
            // result stays.
            const bool expected = c.first_cycle_with_s >= 0 && cycle >= c.first_cycle_with_s;
            EXPECT_EQ(asked_to_translate(*google, "s"), expected) << "cycle " << cycle;
        }
    }
}

// Without UI Automation the keyboard buffer judges the focus itself: only a Win32 edit field records.
TEST_F(WorkerStepTest, WithoutUiAutomationAFocusThatIsNoEditFieldRecordsNothing)
{
    build(false);
    desktop.caret = std::optional<ScreenRect>(caret_box);
    desktop.plain_edit_focus = false;
    good_step();
    type({ 'H' });
    good_step();
    EXPECT_FALSE(asked_to_translate(*google, "h"));
    EXPECT_FALSE(parts.keyboard->is_active());
    desktop.plain_edit_focus = true;
    type({ 'I' });
    // The answer is "g:i" and not "g:hi": the H typed outside an edit field was dropped, not kept
    // back until an edit field had the focus.
    EXPECT_EQ(good_step().translated_text, "g:i");
}

TEST_F(WorkerStepTest, PartThatThrowsEndsTheStepWithAnErrorAndTheNextStepRunsAgain)
{
    build(true);
    settings.hover_enabled = true;
    settings.hover_trigger_delay_ms = 0;
    desktop.caret = std::optional<ScreenRect>(caret_box);
    desktop.hover = CapturedText { "Hovered text", "under the pointer", "uia text-pattern hover" };
    desktop.point_at(500, 300);
    // A copy, so the working function can be put back after the assignment below replaces it.
    const auto cursor_position = parts.system.pointer.cursor_position;
    // The return type has to be written out: a body that only throws would be deduced as void and
    // would not fit the function it replaces.
    parts.system.pointer.cursor_position = []() -> decltype(cursor_position()) {
        throw std::runtime_error("out of memory");
    };

    const Result<OverlayView> failed = step();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(), "failed to run worker cycle: out of memory");

    parts.system.pointer.cursor_position = cursor_position;
    // A different answer from here on, so the text in the next check can only come from a request
    // made after the failed step.
    google->set_answer([](const HttpRequest&) -> Result<std::string> { return R"([[["g:again"]]])"; });
    EXPECT_EQ(good_step().translated_text, "g:again");
}

TEST_F(WorkerStepTest, HorizontalLockHoldsTheLeftEdgeFromTheCycleAfterTypingStarts)
{
    build(false);
    settings.lock_horizontal_anchor_enabled = true;
    // The caret moves right as the user types; the typing-start edge is reported one cycle late and
    // that cycle is never locked.
    const std::vector<std::pair<std::int32_t, std::int32_t>> caret_then_panel_x = {
        { 100, 100 }, { 110, 110 }, { 120, 120 }, { 130, 120 }, { 140, 120 }
    };
    // The first cycle shows 100 and the second 110, not yet locked. The third places the panel at
    // 120, and that edge is held while the caret goes on to 130 and 140.
    for (const auto& [caret_left, panel_x] : caret_then_panel_x) {
        desktop.caret = std::optional<ScreenRect>(ScreenRect::make(caret_left, 100, caret_left + 2, 120));
        type({ 'A' });
        const OverlayView view = good_step();
        ASSERT_TRUE(view.panel_visible);
        EXPECT_EQ(view.x, panel_x) << "caret at " << caret_left;
    }
}

TEST_F(WorkerStepTest, FollowMouseAnchorsASelectionAtTheCursor)
{
    build(false);
    settings.selected_text_follow_mouse_enabled = true;
    desktop.caret = std::optional<ScreenRect>(caret_box);
    drag();
    desktop.now += clipboard_read_delay;
    // Away from both the drag and the caret, so x 600 can only come from the pointer as it is now.
    desktop.point_at(600, 500);
    OverlayView view = good_step();
    ASSERT_TRUE(view.panel_visible) << view.status_line;
    EXPECT_EQ(view.anchor_summary, "Anchor: cursor | Text: Clipboard selection");
    EXPECT_EQ(view.x, 600);

    // The caret still resolves, but following the mouse does not fall back to it: without a cursor
    // position the panel is hidden.
    desktop.fallback_pointer = std::optional<ScreenPoint> {};
    EXPECT_EQ(good_step(), hidden_view("No text anchor"));
}

TEST_F(WorkerStepTest, AnUnchangedSelectionIsAutoHiddenAfterFiveSeconds)
{
    build(false);
    settings.selected_text_auto_hide_enabled = true;
    desktop.caret = std::optional<ScreenRect>(caret_box);
    drag();
    desktop.now += clipboard_read_delay;
    ASSERT_TRUE(good_step().panel_visible);
    desktop.now += 4900ms;
    EXPECT_TRUE(good_step().panel_visible);
    // 4900 + 100 ms makes exactly five seconds since the selection was read, so the limit itself
    // already hides the panel.
    desktop.now += 100ms;
    EXPECT_EQ(good_step(), hidden_view("Text auto-hidden"));
}

TEST_F(WorkerStepTest, TheAiRequestStartsAfterTheDebounceAndRaisesItsCallback)
{
    build(false);
    int requests = 0;
    callbacks.on_ai_request_started = [&] { ++requests; };
    settings.translation_provider_index = 1;
    desktop.caret = std::optional<ScreenRect>(caret_box);
    type({ 'H' });
    good_step();
    EXPECT_EQ(requests, 0);
    // The first cycle only started the debounce. After 100 ms with no further typing the next
    // cycle starts the request, so the request is raised by a step and not by a timer.
    desktop.now += 100ms;
    good_step();
    EXPECT_EQ(requests, 1);
    // The job is queued but not run here, so the callback marks the start of the request and not
    // its answer.
    EXPECT_EQ(jobs.size(), 1u);
}

TEST_F(WorkerStepTest, FailedAiRequestIsPanelTextLikeAnyFailedTranslation)
{
    build(false); // every request thread fails: "no translator in this test"
    settings.translation_provider_index = 1;
    desktop.caret = std::optional<ScreenRect>(caret_box);
    type({ 'H' });
    good_step();
    desktop.now += 100ms;
    good_step();
    ASSERT_EQ(jobs.size(), 1u);
    // Runs the request on the test's own thread, so its failure is already recorded when the next
    // step looks for it.
    jobs.front()();
    const OverlayView view = good_step();
    ASSERT_TRUE(view.panel_visible);
    EXPECT_EQ(view.translated_text, "Translation unavailable: no translator in this test");
    EXPECT_FALSE(view.from_ai);
    // The provider stays 1 after the failure, while from_ai is false because the text is an error
    // message and no AI answer.
    EXPECT_EQ(view.provider, 1u);
}

TEST(WorkerHoverDelay, TakenAsSignedAndClamped)
{
    EXPECT_EQ(worker_hover_delay(0), 0ms);
    EXPECT_EQ(worker_hover_delay(350), 350ms);
    EXPECT_EQ(worker_hover_delay(3001), 3000ms);
    // 0xFFFFFFFF is -1 when read as signed, so it is clamped up to 0; read as unsigned it would
    // have become the maximum of 3000 ms.
    EXPECT_EQ(worker_hover_delay(0xFFFFFFFFu), 0ms);
}

} // namespace
} // namespace vexilo
