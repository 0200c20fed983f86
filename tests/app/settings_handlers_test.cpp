// The settings window's handlers driven through the real settings window's callbacks on the headless
// backend, with the system calls recorded: the form's read-back and clamps, saving and a failed save, the
// value handlers' edge cases, the switches, the resets, minimising and closing, the title-bar drag, the
// window size, the hooks and the worker's snapshot.

#include "src/app/handlers/settings_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/app/ai_endpoint/ai_endpoint.h"
#include "src/app/handlers/loaded_settings.h"
#include "src/app/handlers/window_size.h"
#include "src/app/settings_form/settings_edits.h"
#include "src/app/settings_form/settings_form.h"
#include "tests/app/handler_windows.h"
#include "toolkit/core/clock.h"
#include "toolkit/core/items.h"
#include "toolkit/core/window.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"

namespace vexilo {
namespace {

using toolkit::headless::HeadlessWindowAdapter;

// Drives the real handlers over a headless window and keeps what they ask of the system in the
// members below. A test acts on the window or raises a callback, then reads saved, views, calls or
// posted. If the windows could not be made, settings stays empty, which is why the tests begin by
// asserting it.
class SettingsHandlersTest : public ::testing::Test {
protected:
    // The manual clock is put in place while the members are built, ahead of the backend and the
    // windows, which are declared after it.
    SettingsHandlersTest() : clock_scope(clock)
    {
        if (!windows.make())
            return;
        // The cast is unchecked and relies on the fixture's backend being the headless one.
        adapter = std::static_pointer_cast<HeadlessWindowAdapter>(window_adapter_if_exists(*inner().globals));
        context = windows.context(cells);
        // Closures are held until run_posted(), so a test can tell work that was posted from work
        // done inside the callback.
        context.post = [this](std::function<void()> closure) {
            posted.push_back(std::move(closure));
            return true;
        };
        context.quit_event_loop = [this] { ++quits; };
        // Taken before the handlers are installed, so the edits start from the settings the
        // untouched window shows.
        context.edits = std::make_shared<SettingsEdits>(read_settings_window(*settings));
        install_settings_window_handlers(*settings, context, recording_system());
    }

    // Gives a fresh set of calls each time, but all of them write to this fixture's members. Tests
    // that install the handlers again or build hooks therefore still find the records in one
    // place.
    SettingsHandlerSystem recording_system()
    {
        SettingsHandlerSystem system;
        system.write_settings = [this](const SettingsSave& written) -> Status {
            // Noted before the save can fail, so a failed save leaves its entry too.
            saved_changes.push_back(written.changed);
            // As the settings file's writer takes a file edited by hand since the last save.
            if (const std::optional<AppSettings> file = std::exchange(reread_file, std::nullopt)) {
                // The file's settings with the user's changes laid over them. take_over then puts
                // the merged values into the windows and cells, and the merged record is what
                // counts as saved. The exchange above emptied reread_file, so the next save is an
                // ordinary one.
                const AppSettings values = with_users_changes(file->normalized(), written.settings, written.changed);
                written.take_over(values);
                saved.push_back(values);
            } else {
                saved.push_back(written.settings);
            }
            // Comes after the recording: a save that fails still adds to saved, and the counts in
            // the tests include it.
            if (write_error)
                return std::unexpected(*write_error);
            return {};
        };
        system.cursor_position = [this] { return cursor; };
        system.input_position = [this] { return input; };
        system.is_maximized = [this](const toolkit::Window&) { return maximized; };
        system.restore_from_maximized = [this](const toolkit::Window&) {
            // Cleared so that a handler asking again finds the window restored, as it would on a
            // real system.
            maximized = false;
            calls.push_back("restore");
        };
        system.set_rounded_corners = [this](const toolkit::Window&) { calls.push_back("corners"); };
        system.bring_to_front = [this](const toolkit::Window&) { calls.push_back("front"); };
        system.native_handle = [this](const toolkit::Window&) { return native_handle; };
        // The view is recorded and not applied, so the overlay window does not change through this
        // call.
        system.apply_view = [this](const OverlayWindow&, const OverlayView& view) { views.push_back(view); };
        system.fit_window = [this](const OverlayWindow&) { calls.push_back("fit"); };
        system.resize_window_to_panel = [this](const OverlayWindow&) { calls.push_back("resize"); };
        system.available_text_height = [](const OverlayWindow&, std::int32_t, bool, bool) { return 420; };
        return system;
    }

    SettingsWindowInner& inner() const { return settings->inner(); }
    // Runs one turn of the event loop. Layout results and the worker's snapshot are up to date
    // only after it.
    void turn() { backend.headless_loop().run_turn(); }
    void run_posted()
    {
        std::vector<std::function<void()>> closures;
        // Swapped out before running, so a closure that posts again adds to the next batch and
        // does not disturb the loop over this one.
        closures.swap(posted);
        for (const auto& closure : closures)
            closure();
    }
    // Needs at least one save before it; on an empty list back() is undefined.
    const AppSettings& last_saved() const { return saved.back(); }

    // The clock and its scope stand before the backend and the windows, so they are made first and
    // destroyed last.
    toolkit::ManualClock clock;
    toolkit::ScopedClock clock_scope;
    toolkit::headless::HeadlessBackend backend;
    testing::HandlerWindows windows;
    // A reference to the window holder's own optional: resetting it destroys the window itself,
    // which the last snapshot test uses.
    std::optional<SettingsWindow>& settings = windows.settings;
    std::optional<OverlayWindow>& overlay = windows.overlay;
    std::shared_ptr<HeadlessWindowAdapter> adapter;
    SharedSettings cells = SharedSettings::make(AppSettings::defaults());
    SettingsHandlerContext context;

    // One entry for each write_settings call, in order, with what would be in the file afterwards.
    std::vector<AppSettings> saved;
    // The settings each save counted as the user's changes.
    std::vector<SettingSet> saved_changes;
    // While set, each save is recorded and then fails with this error; it stays until a test
    // clears it.
    std::optional<Error> write_error;
    // The settings file as edited by hand before the next save; nothing: it is as the last save left it.
    std::optional<AppSettings> reread_file;
    // Where the pointer is now; empty means the position cannot be had.
    std::optional<ScreenPoint> cursor;
    // Where the pointer was at the input being handled, which may lie behind cursor when the
    // handler runs late.
    std::optional<ScreenPoint> input;
    bool maximized = false;
    // 0 stands for a window without a native handle.
    std::uintptr_t native_handle = 0;
    // The window calls by name, in the order they came, so a test can check the order as well.
    std::vector<std::string> calls;
    std::vector<OverlayView> views;
    std::vector<std::function<void()>> posted;
    int quits = 0;
};

// ---- the settings form

TEST_F(SettingsHandlersTest, FormReadsEveryNumberBackWithItsSaveTimeClamp)
{
    ASSERT_TRUE(settings);
    struct Case {
        const char* what;
        std::function<void(const SettingsWindow&)> set;
        std::function<bool(const AppSettings&)> holds;
    };
    // Sizes are rounded and then held to their range: width 555.5 gives 556 and 300 gives 440,
    // height 43.4 gives the least height, 44. The delay is limited to 3 but not rounded. Engine 2
    // goes back to 0 and not to the nearest valid index, and the test text keeps its spaces.
    const std::vector<Case> cases {
        { "width 555.5", [](auto& w) { w.set_panel_width(555.5f); },
          [](auto& s) { return s.overlay_width == 556.0f; } },
        { "width 300", [](auto& w) { w.set_panel_width(300.0f); }, [](auto& s) { return s.overlay_width == 440.0f; } },
        { "width 1000", [](auto& w) { w.set_panel_width(1000.0f); },
          [](auto& s) { return s.overlay_width == 720.0f; } },
        { "height 43.4", [](auto& w) { w.set_panel_height(43.4f); },
          [](auto& s) { return s.overlay_panel_height == 44.0f; } },
        { "height 100.5", [](auto& w) { w.set_panel_height(100.5f); },
          [](auto& s) { return s.overlay_panel_height == 101.0f; } },
        { "lines 0", [](auto& w) { w.set_max_overlay_lines(0); }, [](auto& s) { return s.overlay_line_limit == 1; } },
        { "lines 9", [](auto& w) { w.set_max_overlay_lines(9); }, [](auto& s) { return s.overlay_line_limit == 8; } },
        { "delay 7", [](auto& w) { w.set_trigger_delay(7.0f); },
          [](auto& s) { return s.hover_trigger_delay == 3.0f; } },
        { "delay 1.23456", [](auto& w) { w.set_trigger_delay(1.23456f); },
          [](auto& s) { return s.hover_trigger_delay == 1.23456f; } },
        { "accent 9.5", [](auto& w) { w.set_status_bar_thickness(9.5f); },
          [](auto& s) { return s.accent_bar_height == 8.0f; } },
        { "font 40", [](auto& w) { w.set_translated_text_size(40.0f); },
          [](auto& s) { return s.translated_font_size == 36.0f; } },
        { "opacity 1.5", [](auto& w) { w.set_panel_opacity_level(1.5f); },
          [](auto& s) { return s.panel_opacity == 1.0f; } },
        { "radius 30", [](auto& w) { w.set_panel_round(30.0f); }, [](auto& s) { return s.panel_radius == 24.0f; } },
        { "theme 11", [](auto& w) { w.set_selected_theme(11); }, [](auto& s) { return s.theme_index == 10; } },
        { "engine 2", [](auto& w) { w.set_selected_engine(2); },
          [](auto& s) { return s.translation_provider_index == 0; } },
        { "engine 1", [](auto& w) { w.set_selected_engine(1); },
          [](auto& s) { return s.translation_provider_index == 1; } },
        { "language 9", [](auto& w) { w.set_selected_language(9); },
          [](auto& s) { return s.target_language_index == 7; } },
        { "font index 5", [](auto& w) { w.set_selected_font(5); }, [](auto& s) { return s.overlay_font_index == 3; } },
        { "test text", [](auto& w) { w.set_test_text("  as typed "); },
          [](auto& s) { return s.settings_test_text == "  as typed "; } },
    };
    // One window serves all cases and keeps what earlier ones set, so each case looks only at its
    // own setting.
    for (const Case& c : cases) {
        c.set(*settings);
        const AppSettings read = read_settings_form(*settings);
        EXPECT_TRUE(c.holds(read)) << c.what;
        // No control set here turns this one on, so it must read false in every case.
        EXPECT_FALSE(read.mouse_text_anchor_enabled) << c.what;
    }
}

TEST_F(SettingsHandlersTest, FormSavesTheAiTextsTrimmedAndBlankOnesAsTheDeployments)
{
    ASSERT_TRUE(settings);
    // Asked from the program and not written out, so the cases hold whatever the two defaults are.
    const std::string deployment_url(default_ai_base_url());
    const std::string deployment_key(default_ai_api_key());
    struct Case {
        const char* url;
        const char* key;
        std::string saved_url;
        std::string saved_key;
    };
    // The saved key depends on both fields. A blank key becomes the default key only when the
    // address is blank too; with an address of the user's own it is saved empty.
    const std::vector<Case> cases {
        { "", "", deployment_url, deployment_key },
        { " \t ", "  ", deployment_url, deployment_key },
        { "  http://127.0.0.1:9/v1 ", " sk-own\t", "http://127.0.0.1:9/v1", "sk-own" },
        // The deployment's key never goes to a server the user chose.
        { "http://127.0.0.1:9/v1", " ", "http://127.0.0.1:9/v1", "" },
        { "", " sk-own ", deployment_url, "sk-own" },
    };
    for (const Case& c : cases) {
        settings->set_ai_base_url_text(c.url);
        settings->set_ai_api_key_text(c.key);
        const AppSettings read = read_settings_form(*settings);
        EXPECT_EQ(read.ai_base_url, c.saved_url) << '"' << c.url << '"';
        EXPECT_EQ(read.ai_api_key, c.saved_key) << '"' << c.key << '"';
        // Compares the key that is saved with the one worked out from the raw field texts, so the
        // form and the code that makes requests cannot drift apart.
        EXPECT_EQ(read.ai_api_key, ai_api_key_or_default(c.key, c.url)) << "the worker sends the same key";
        // Only the copy that is read is trimmed; writing the trimmed text back would change the
        // field under the user's typing.
        EXPECT_EQ(settings->get_ai_base_url_text(), c.url) << "the field keeps the text as typed";
    }
}

TEST_F(SettingsHandlersTest, FailedSavePrintsOneLineAndKeepsTheChange)
{
    ASSERT_TRUE(settings);
    // The context goes in front of the message with a colon, which gives the line expected below.
    write_error = Error("Access is denied.").context("failed to write C:\\locked\\settings.json");
    // Set before the callback is raised, as the control does it; the save reads the window, so the
    // callback's argument alone would not be enough.
    settings->set_click_to_translate(false);
    ::testing::internal::CaptureStderr();
    inner().click_to_translate_enabled_changed.call(false);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
              "failed to save portable settings: failed to write C:\\locked\\settings.json: "
              "Access is denied.\n");
    // A failed save does not undo anything: the cell and the window keep the new value, and the
    // next save carries it along.
    EXPECT_FALSE(cells.click_to_translate_enabled->load());
    EXPECT_FALSE(settings->get_click_to_translate());

    // The next change tries again.
    write_error.reset();
    ::testing::internal::CaptureStderr();
    inner().overlay_stroke_enabled_changed.call(false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Two entries, because the recorder also counts the save that failed.
    EXPECT_EQ(saved.size(), 2u);
}

// ---- the value handlers

TEST_F(SettingsHandlersTest, TriggerDelayStoresWholeMillisecondsAndSavesTheSlidersValue)
{
    ASSERT_TRUE(settings);
    // The cell holds whole milliseconds: 1.23456 s is 1234.56 ms and rounds to 1235, and 2.9999 s
    // rounds to 3000. Values outside the range end at 3000 or 0, so a negative delay does not wrap
    // round in the unsigned cell.
    for (const auto& [seconds, ms] : std::vector<std::pair<float, std::uint32_t>> {
             { 1.23456f, 1235 }, { 0.35f, 350 }, { 2.9999f, 3000 }, { 7.0f, 3000 }, { -1.0f, 0 } }) {
        settings->set_trigger_delay(seconds);
        inner().hover_trigger_delay_changed.call(seconds);
        EXPECT_EQ(cells.hover_trigger_delay_ms->load(), ms) << seconds;
    }
    settings->set_trigger_delay(1.23456f);
    inner().hover_trigger_delay_changed.call(1.23456f);
    // The saved value stays unrounded, so the slider comes back exactly where the user left it.
    EXPECT_EQ(last_saved().hover_trigger_delay, 1.23456f);
}

TEST_F(SettingsHandlersTest, ClampedValuesReachTheCellAndTheWindow)
{
    ASSERT_TRUE(settings);
    // The window is not set first here, so the 8 it shows afterwards was put there by the handler.
    inner().overlay_line_limit_changed.call(9);
    EXPECT_EQ(cells.overlay_line_limit->load(), 8u);
    EXPECT_EQ(settings->get_max_overlay_lines(), 8);
    EXPECT_EQ(last_saved().overlay_line_limit, 8);

    for (const auto& [width, stored] :
         std::vector<std::pair<float, std::uint32_t>> { { 555.5f, 556 }, { 300.0f, 440 }, { 900.0f, 720 } }) {
        // For the width the corrected value goes back everywhere: 555.5 ends as 556 in the cell,
        // in both windows and in the save.
        settings->set_panel_width(width);
        inner().overlay_width_changed.call(width);
        EXPECT_EQ(cells.overlay_width->load(), stored) << width;
        EXPECT_EQ(settings->get_panel_width(), float(stored)) << width;
        EXPECT_EQ(overlay->get_panel_width(), float(stored)) << width;
        EXPECT_EQ(last_saved().overlay_width, float(stored)) << width;
    }

    // An engine index out of range falls back to 0, while the language index below is held to the
    // last one: 42 becomes 7.
    inner().translation_provider_index_changed.call(2);
    EXPECT_EQ(cells.translation_provider_index->load(), 0u);
    EXPECT_EQ(settings->get_selected_engine(), 0);
    inner().target_language_index_changed.call(42);
    EXPECT_EQ(cells.target_language_index->load(), 7u);
    EXPECT_EQ(settings->get_selected_language(), 7);
    EXPECT_FALSE(settings->get_selected_language_name().empty());

    // Unlike the width, the height is not written back to its slider: the cell takes the rounded
    // 100 and the window keeps 100.4.
    settings->set_panel_height(100.4f);
    inner().overlay_panel_height_changed.call(100.4f);
    EXPECT_EQ(cells.overlay_panel_height->load(), 100u);
    EXPECT_EQ(settings->get_panel_height(), 100.4f) << "the slider keeps its own value";

    // The limits hold at both ends for what the overlay is given: 12 becomes 8 for the bar, -3
    // becomes 0 for the radius, and font index 9 becomes 3 in the settings window.
    inner().accent_bar_height_changed.call(12.0f);
    EXPECT_EQ(overlay->get_status_bar_height(), 8.0f);
    inner().panel_radius_changed.call(-3.0f);
    EXPECT_EQ(overlay->get_panel_radius(), 0.0f);
    inner().overlay_font_index_changed.call(9);
    EXPECT_EQ(settings->get_selected_font(), 3);
}

TEST_F(SettingsHandlersTest, FixedHeightGrowsWithTheFontSizeAndKeepsItsHeightForASmallerOne)
{
    ASSERT_TRUE(settings);
    // Set directly and without its handler, so that the font change alone causes what is checked
    // below. The handler reads this state from the window.
    settings->set_auto_panel_height(false);
    settings->set_panel_height(72.0f);
    overlay->set_panel_visible(true);
    overlay->set_debug_visible(false);

    settings->set_translated_text_size(30.0f);
    inner().translated_font_size_changed.call(30.0f);
    // Going from the default size of 15 to 30 takes the height from 72 to 144, and that must reach
    // the slider, the cell, the overlay and the save alike.
    EXPECT_EQ(settings->get_panel_height(), 144.0f);
    EXPECT_EQ(cells.overlay_panel_height->load(), 144u);
    EXPECT_EQ(overlay->get_panel_height(), 144.0f);
    EXPECT_EQ(overlay->get_font_size(), 30.0f);
    EXPECT_EQ(cells.translated_font_size->load(), 30.0f);
    EXPECT_EQ(last_saved().overlay_panel_height, 144.0f);

    // Back to 15, but the height stays 144: a larger font makes a fixed panel grow and a smaller
    // one does not shrink it again.
    settings->set_translated_text_size(15.0f);
    inner().translated_font_size_changed.call(15.0f);
    EXPECT_EQ(settings->get_panel_height(), 144.0f);
    EXPECT_EQ(cells.overlay_panel_height->load(), 144u);
    EXPECT_EQ(overlay->get_font_size(), 15.0f);
}

TEST_F(SettingsHandlersTest, AutoHeightRemeasuresTheShownPanelForTheLineLimit)
{
    ASSERT_TRUE(settings);
    // The handler measures the panel as it is shown, so the panel must be visible and the debug
    // lines out of the way.
    overlay->set_panel_visible(true);
    overlay->set_debug_visible(false);
    overlay->set_translated_text("one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                                 "fifteen sixteen seventeen eighteen nineteen twenty twenty-one twenty-two");
    // The text's heights are worked out in the loop's turn; read before it, they would not belong
    // to the new text.
    turn();
    const float line = overlay->get_line_height();
    const float text = overlay->get_text_height();
    ASSERT_GT(line, 0.0f);
    // The headless backend's lines are 15 px high; the text takes three.
    ASSERT_EQ(line, 15.0f);
    ASSERT_EQ(text, 45.0f);

    // One line and 20 px of chrome is below the least panel height, 44.
    inner().overlay_line_limit_changed.call(1);
    // One line gives 15 + 20 = 35, which is raised to 44.
    EXPECT_EQ(settings->get_panel_height(), 44.0f);
    EXPECT_EQ(cells.overlay_panel_height->load(), 44u);
    EXPECT_EQ(overlay->get_panel_height(), 44.0f);

    // Eight lines hold the whole text: 45 and the chrome.
    inner().overlay_line_limit_changed.call(8);
    // The limit allows eight lines but the text has three, so the height is 45 + 20 = 65: the
    // limit is a ceiling and not the size.
    EXPECT_EQ(settings->get_panel_height(), 65.0f);

    // With the automatic height off the line limit changes nothing until the next view.
    settings->set_auto_panel_height(false);
    inner().overlay_auto_height_enabled_changed.call(false);
    // Taken after the switch's own handler has run, so the comparison below shows the effect of
    // the line limit alone.
    const float kept = settings->get_panel_height();
    inner().overlay_line_limit_changed.call(1);
    EXPECT_EQ(settings->get_panel_height(), kept);
}

TEST_F(SettingsHandlersTest, GlassThemeSetsItsOpacityAndALaterOpacityKeepsTheTheme)
{
    ASSERT_TRUE(settings);
    // The theme carries an opacity of its own, and the handler puts that into both windows and the
    // save along with the index.
    inner().theme_index_changed.call(4);
    EXPECT_EQ(settings->get_selected_theme(), 4);
    EXPECT_EQ(settings->get_panel_opacity_level(), 0.55f);
    EXPECT_EQ(overlay->get_panel_opacity(), 0.55f);
    EXPECT_EQ(last_saved().theme_index, 4);
    EXPECT_EQ(last_saved().panel_opacity, 0.55f);

    // The other direction is looser: a new opacity changes the overlay's background and leaves the
    // chosen theme selected.
    settings->set_panel_opacity_level(0.8f);
    inner().panel_opacity_changed.call(0.8f);
    EXPECT_EQ(overlay->get_panel_opacity(), 0.8f);
    EXPECT_EQ(settings->get_selected_theme(), 4);
    EXPECT_EQ(overlay->get_panel_background().alpha(), 204) << "0.8 of 255";
    EXPECT_EQ(last_saved().theme_index, 4);
}

TEST_F(SettingsHandlersTest, TurningTheOverlayOffHidesItWithItsReasonAndSaves)
{
    ASSERT_TRUE(settings);
    // The handler posts the hiding view and does not apply it. The test therefore looks twice:
    // before run_posted() nothing may have happened, and after it there is exactly one view.
    settings->set_enable_overlay(false);
    inner().overlay_enabled_changed.call(false);
    EXPECT_FALSE(cells.overlay_enabled->load());
    EXPECT_FALSE(last_saved().overlay_enabled);
    EXPECT_TRUE(views.empty()) << "posted, not applied inside the callback";
    // The counter must not move before the view has been applied, or the worker would take its
    // last view as gone while it is still shown.
    EXPECT_EQ(cells.switch_off_hides->load(), 0u);
    run_posted();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_FALSE(views[0].panel_visible);
    EXPECT_FALSE(views[0].dot_visible);
    EXPECT_EQ(views[0].status_line, "Overlay disabled");
    EXPECT_EQ(cells.switch_off_hides->load(), 1u) << "the worker learns that its last view is gone";

    settings->set_enable_overlay(true);
    // Switching on posts nothing, so the overlay stays as it is until the worker's next cycle.
    inner().overlay_enabled_changed.call(true);
    EXPECT_TRUE(cells.overlay_enabled->load());
    EXPECT_TRUE(posted.empty()) << "the worker's next cycle shows what it finds";
}

// Each switch, the cell it writes (none for the stroke, which only the overlay shows) and the key it is
// saved as, written out here.
struct SwitchWiring {
    const char* name;
    // Members are named by pointers to members, so one loop can go through the window, the cells
    // and the settings record for every row.
    ToggleSwitch SettingsWindowInner::*toggle;
    // Null when the switch has no cell; the loop then skips that check.
    SharedBool SharedSettings::*cell;
    bool AppSettings::*key;
};

TEST_F(SettingsHandlersTest, EverySwitchStoresItsCellAndSavesItsKey)
{
    ASSERT_TRUE(settings);
    using I = SettingsWindowInner;
    using S = SharedSettings;
    using A = AppSettings;
    // The automatic height stays last. The unlimited-lines row is flipped while the height still
    // follows the text, and that is why its save is expected to hold 44.
    const std::vector<SwitchWiring> wiring {
        { "enable overlay", &I::enable_overlay_toggle, &S::overlay_enabled, &A::overlay_enabled },
        { "lock horizontal anchor", &I::lock_horizontal_anchor_toggle, &S::lock_horizontal_anchor_enabled,
          &A::lock_horizontal_anchor_enabled },
        { "unlimited lines", &I::unlimited_lines_toggle, &S::overlay_unlimited_lines_enabled,
          &A::overlay_unlimited_lines_enabled },
        { "dot until typing", &I::show_dot_until_typing_toggle, &S::compact_until_typing_enabled,
          &A::compact_until_typing_enabled },
        { "typing always dot", &I::typing_always_dot_toggle, &S::always_dot_enabled, &A::always_dot_enabled },
        { "select to translate", &I::select_to_translate_toggle, &S::select_to_translate_enabled,
          &A::select_to_translate_enabled },
        { "selecting always dot", &I::selecting_always_dot_toggle, &S::compact_selected_text_enabled,
          &A::compact_selected_text_enabled },
        { "selecting follow mouse", &I::selecting_follow_mouse_toggle, &S::selected_text_follow_mouse_enabled,
          &A::selected_text_follow_mouse_enabled },
        { "auto-hide selected", &I::auto_hide_selected_text_toggle, &S::selected_text_auto_hide_enabled,
          &A::selected_text_auto_hide_enabled },
        { "click to translate", &I::click_to_translate_toggle, &S::click_to_translate_enabled,
          &A::click_to_translate_enabled },
        { "clicking always dot", &I::clicking_always_dot_toggle, &S::compact_clicked_text_enabled,
          &A::compact_clicked_text_enabled },
        { "clicking follow mouse", &I::clicking_follow_mouse_toggle, &S::clicked_text_follow_mouse_enabled,
          &A::clicked_text_follow_mouse_enabled },
        { "auto-hide clicked", &I::auto_hide_clicked_text_toggle, &S::clicked_text_auto_hide_enabled,
          &A::clicked_text_auto_hide_enabled },
        { "hover to translate", &I::hover_to_translate_toggle, &S::hover_to_translate_enabled,
          &A::hover_to_translate_enabled },
        { "hovering always dot", &I::hovering_always_dot_toggle, &S::compact_hovered_text_enabled,
          &A::compact_hovered_text_enabled },
        { "hovering follow mouse", &I::hovering_follow_mouse_toggle, &S::hovered_text_follow_mouse_enabled,
          &A::hovered_text_follow_mouse_enabled },
        { "auto-hide hovered", &I::auto_hide_hovered_text_toggle, &S::hovered_text_auto_hide_enabled,
          &A::hovered_text_auto_hide_enabled },
        { "last click only", &I::anchor_at_last_click_only_toggle, &S::last_click_only_enabled,
          &A::last_click_only_enabled },
        { "debug overlay", &I::show_debug_overlay_toggle, &S::debug_overlay_enabled, &A::debug_overlay_enabled },
        { "overlay stroke", &I::overlay_stroke_toggle, nullptr, &A::overlay_stroke_enabled },
        { "auto panel height", &I::auto_panel_height_toggle, &S::overlay_auto_height_enabled,
          &A::overlay_auto_height_enabled },
    };
    // Each flip is a user's: the switch writes its own state and raises its callback. Every save holds the
    // whole record, so a switch saved under another key, or under none, shows as a difference.
    AppSettings expected = AppSettings::defaults();
    for (const SwitchWiring& w : wiring) {
        ToggleSwitch& toggle = inner().*w.toggle;
        // Flipped from what the switch shows, so the test works for switches that start on and for
        // those that start off.
        const bool flipped = !toggle.checked.get();
        // Also checks that the window's first state and the defaults of AppSettings agree; if they
        // did not, the expected record would be wrong from this row on.
        ASSERT_EQ(flipped, !(expected.*w.key)) << w.name << " starts at its default";
        const std::size_t saves = saved.size();
        toggle.checked.set(flipped);
        toggle.toggled.call(flipped);
        if (w.cell)
            EXPECT_EQ((cells.*w.cell)->load(), flipped) << w.name;
        // Exactly one save for a flip: none means no handler, and two would mean that a handler
        // set off another.
        ASSERT_EQ(saved.size(), saves + 1) << w.name;
        // The flips stay in place and add up, so expected grows with the loop and each save is
        // compared with all flips so far.
        expected.*w.key = flipped;
        // With the height following the text, the line setting measures the empty panel again: its least.
        if (w.key == &A::overlay_unlimited_lines_enabled)
            expected.overlay_panel_height = 44.0f;
        EXPECT_EQ(last_saved(), expected) << w.name;
    }
}

// ---- a settings file edited by hand before a save

// The settings file as it reads again at the next save.
AppSettings reread_file_settings()
{
    // The width of 600 and the font size of 20 differ from the defaults of 560 and 15, so a value
    // that came from the file cannot be taken for one that was simply left alone.
    AppSettings file = AppSettings::defaults();
    file.click_to_translate_enabled = false;
    file.debug_overlay_enabled = true;
    file.overlay_width = 600.0f;
    file.translated_font_size = 20.0f;
    file.theme_index = 3;
    file.panel_opacity = 0.5f;
    file.overlay_font_index = 2;
    file.target_language_index = 4;
    file.settings_test_text = "from the file";
    return file;
}

// The same change told twice: once as an action on the window, and once as its effect on a
// settings record. The test runs the first and compares the save with the second.
struct UsersFirstChange {
    const char* name;
    void (*change)(const SettingsWindow& window); // as the user makes it: the control, then its callback
    void (*expect)(AppSettings& settings);        // the change on the file's settings
};

// The three rows cover a setting the file leaves alone, one that both change, where the user's 500
// must win over the file's 600, and the overlay's switch, whose handler also posts a view.
const UsersFirstChange users_first_changes[] = {
    { "a switch the file leaves at its default",
      [](const SettingsWindow& w) {
          w.inner().hover_to_translate_toggle.checked.set(true);
          w.inner().hover_to_translate_toggle.toggled.call(true);
      },
      [](AppSettings& s) { s.hover_to_translate_enabled = true; } },
    { "a slider the file also sets",
      [](const SettingsWindow& w) {
          w.set_panel_width(500.0f);
          w.inner().overlay_width_changed.call(500.0f);
      },
      [](AppSettings& s) { s.overlay_width = 500.0f; } },
    { "the overlay switched off",
      [](const SettingsWindow& w) {
          w.set_enable_overlay(false);
          w.inner().overlay_enabled_changed.call(false);
      },
      [](AppSettings& s) { s.overlay_enabled = false; } },
};

class FileReadAgainTest : public SettingsHandlersTest, public ::testing::WithParamInterface<UsersFirstChange> {};

TEST_P(FileReadAgainTest, ComesBackEverywhereWithTheUsersChangeOnTop)
{
    ASSERT_TRUE(settings);
    // Put in place before the change, because the change itself sets off the save that reads the
    // file again.
    reread_file = reread_file_settings();
    GetParam().change(*settings);
    AppSettings expected = reread_file_settings();
    GetParam().expect(expected);
    // One save only: putting the file's values into the windows must not raise callbacks that save
    // again.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(last_saved(), expected);

    // Both windows and the cells hold it as start-up would have put it.
    EXPECT_EQ(read_settings_form(*settings), expected);
    // The name is kept apart from the index, so it has to be renewed when the theme comes from the
    // file and no user picked it.
    EXPECT_EQ(inner().selected_theme_name.get(), "Midnight") << "the theme's name goes with it";
    EXPECT_FALSE(cells.click_to_translate_enabled->load());
    EXPECT_TRUE(cells.debug_overlay_enabled->load());
    EXPECT_EQ(cells.hover_to_translate_enabled->load(), expected.hover_to_translate_enabled);
    EXPECT_EQ(cells.overlay_enabled->load(), expected.overlay_enabled);
    // The width is a float in the settings and a whole number in the cell; the values used here
    // are whole, so the cast loses nothing.
    EXPECT_EQ(cells.overlay_width->load(), static_cast<std::uint32_t>(expected.overlay_width));
    EXPECT_EQ(cells.translated_font_size->load(), 20.0f);
    EXPECT_EQ(cells.target_language_index->load(), 4u);
    EXPECT_EQ(overlay->get_font_size(), 20.0f);
    EXPECT_EQ(overlay->get_panel_opacity(), 0.5f);

    // A later change saves on top of what is shown now, and the file's settings taken over are no
    // changes of the user's.
    inner().select_to_translate_toggle.checked.set(false);
    // The file is no longer marked as edited, so this save is an ordinary one. It must rest on the
    // merged values and not on those from before the file was read again.
    inner().select_to_translate_toggle.toggled.call(false);
    expected.select_to_translate_enabled = false;
    EXPECT_EQ(last_saved(), expected);
    // The set holds this one setting. If the values taken over were counted as the user's, later
    // saves would put them over newer hand edits.
    EXPECT_EQ(saved_changes.back(), SettingSet { SettingId::select_to_translate_enabled });
}

INSTANTIATE_TEST_SUITE_P(UsersFirstChanges, FileReadAgainTest, ::testing::ValuesIn(users_first_changes),
                         [](const ::testing::TestParamInfo<UsersFirstChange>& info) {
                             // Only letters and digits are allowed in the name, so the spaces go.
                             // The names in the table must still differ without them.
                             std::string name;
                             for (const char ch : std::string_view(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

TEST_F(SettingsHandlersTest, FileThatIsNotReadAgainLeavesTheChangeOnTheStartValues)
{
    ASSERT_TRUE(settings);
    // reread_file is empty here, so the recorder keeps the record just as the handler sent it: the
    // defaults with this one change.
    inner().hover_to_translate_toggle.checked.set(true);
    inner().hover_to_translate_toggle.toggled.call(true);
    AppSettings expected = AppSettings::defaults();
    expected.hover_to_translate_enabled = true;
    EXPECT_EQ(last_saved(), expected);
    EXPECT_EQ(saved_changes.back(), SettingSet { SettingId::hover_to_translate_enabled }) << "the change alone";
}

TEST_F(SettingsHandlersTest, EverySaveCountsTheSettingItsControlChangedAlsoWhenItIsChangedBack)
{
    // Two saves that the settings file's writer may fold into one write: the setting is the user's in
    // both, though the second puts the first's value back.
    ASSERT_TRUE(settings);
    // 560 is the width the window started with. After the second step the values alone show no
    // difference, so the handler must count the setting because its control was used.
    for (const float width : { 600.0f, 560.0f }) {
        settings->set_panel_width(width);
        inner().overlay_width_changed.call(width);
        ASSERT_FALSE(saved_changes.empty());
        EXPECT_TRUE(saved_changes.back().contains(SettingId::overlay_width)) << width;
    }
    // A theme picked brings its own opacity: that comes with the user's change.
    inner().theme_index_changed.call(3);
    // Compared as a whole set, so a setting counted by mistake fails the test just as a missing
    // one does.
    EXPECT_EQ(saved_changes.back(), (SettingSet { SettingId::theme_index, SettingId::panel_opacity }));
}

TEST_F(SettingsHandlersTest, AResetPutsItsSettingsBackOverAFileEditedByHandEvenWhereTheyHadTheirDefaults)
{
    // The window shows the defaults; the file was edited by hand. "Reset to default" of the appearance
    // keeps the appearance's defaults, and every other setting comes from the file.
    ASSERT_TRUE(settings);
    // The reset finds the window at its defaults and the file changed, so only its own list of
    // settings can tell which ones to put back.
    reread_file = reread_file_settings();
    inner().reset_appearance_defaults.call();
    AppSettings expected = reread_file_settings();
    const AppSettings d = AppSettings::defaults();
    // These five belong to the appearance and go back to their defaults. The two switches, the
    // language and the test text that reread_file_settings() also changes are left as the file has
    // them.
    expected.overlay_width = d.overlay_width;
    expected.translated_font_size = d.translated_font_size;
    expected.theme_index = d.theme_index;
    expected.panel_opacity = d.panel_opacity;
    expected.overlay_font_index = d.overlay_font_index;
    // The reset changes several settings but saves once, so the file is merged once and for all of
    // them together.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(last_saved(), expected);
    EXPECT_EQ(read_settings_form(*settings), expected);
    EXPECT_EQ(inner().selected_theme_name.get(), "Default Light");
    EXPECT_EQ(cells.translated_font_size->load(), 15.0f);
    // Shows that the file's values outside the reset reached the cells too, and not just the saved
    // record.
    EXPECT_FALSE(cells.click_to_translate_enabled->load()) << "from the file";
    EXPECT_EQ(overlay->get_panel_opacity(), d.panel_opacity);
}

TEST(FileChangesSinceTheLastSave, PanelHeightMeasuredWhileTheHeightFollowsTheTextIsNoChangeOfTheUsers)
{
    AppSettings file = AppSettings::defaults();
    // Calls the merging function directly, without windows. The height counts as changed both
    // times; whether it is taken depends on the automatic height in the form.
    file.overlay_panel_height = 100.0f;
    AppSettings form = AppSettings::defaults();
    form.overlay_panel_height = 60.0f; // measured by the program for the text shown
    // The automatic height is on in the form, so its 60 is a measured value and the file's 100
    // stays.
    EXPECT_EQ(with_users_changes(file, form, { SettingId::overlay_panel_height }).overlay_panel_height, 100.0f);
    form.overlay_auto_height_enabled = false; // the user fixes the height the panel has
    // With the automatic height off the same 60 is the user's own value and replaces the file's
    // 100.
    const AppSettings fixed =
        with_users_changes(file, form, { SettingId::overlay_auto_height_enabled, SettingId::overlay_panel_height });
    EXPECT_FALSE(fixed.overlay_auto_height_enabled);
    EXPECT_EQ(fixed.overlay_panel_height, 60.0f);
}

// ---- every control

TEST_F(SettingsHandlersTest, EveryCallbackOfTheWindowHasItsHandler)
{
    ASSERT_TRUE(settings);
// The text of the failing name goes into the message, since the line number is the same for every
// entry. The semicolon is part of the macro because the lists place its uses one after another.
#define EXPECT_HANDLED(name, ...) EXPECT_TRUE(inner().name.has_handler()) << #name;
    // Goes through the window's own list of callbacks, so one that is added there without a
    // handler fails here with no change to the test.
    VEXILO_SETTINGS_WINDOW_CALLBACKS(EXPECT_HANDLED)
#define EXPECT_SETTING_HANDLED(member, ...) EXPECT_HANDLED(member##_changed)
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(EXPECT_SETTING_HANDLED, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef EXPECT_SETTING_HANDLED
#undef EXPECT_HANDLED
}

// The scroll content a node lies in, if any, by its ancestors' names.
std::optional<std::uint32_t> scroll_content_of(const toolkit::ItemTreeTables& tables, std::uint32_t node)
{
    // Goes up one parent at a time and looks at the ancestor's name, not at the node's own. It
    // ends at node 0, the root, after checking the root's name as well.
    for (std::uint32_t at = node; at != 0;) {
        at = tables.nodes[at].parent;
        if (tables.names[at].ends_with("_scroll_content"))
            return at;
    }
    return std::nullopt;
}

// Walks every node a user can press or type into, in tree order, as the user would: shows its page,
// scrolls it into view, then clicks its centre, or types a letter into a text input (which may lie in
// the never shown advanced area, so it is given the focus directly). A control that reaches no handler
// saves nothing and shows in the list; the ones that save nothing by design are written out below.
TEST_F(SettingsHandlersTest, EveryControlAUserCanClickOrTypeIntoReachesAHandlerAndASave)
{
    ASSERT_TRUE(settings);
    // The window must be shown, since the loop below finds the controls by their geometry and
    // sends them pointer events.
    ASSERT_TRUE(settings_window_show(*settings).has_value());
    toolkit::Window& w = adapter->window();
    toolkit::headless::TestDriver driver(w);
    settings->set_language_count(8); // as the program pushes it
    const toolkit::ItemTreeTables& tables = inner().tree_tables();
    // Filled in tree order, and so compared with lists that are written in the same order.
    std::vector<std::string> saved_nothing;
    std::vector<std::string> never_shown;
    // The steps have to come in this order: choose the page, scroll, run a turn for the layout,
    // and only then read the position and act.
    for (std::uint32_t node = 0; node < tables.nodes.size(); ++node) {
        const toolkit::ItemRef item = inner().item_ref(node);
        const bool text_input = toolkit::item_cast<toolkit::TextInput>(item) != nullptr;
        if (!text_input && !toolkit::item_cast<toolkit::TouchArea>(item))
            continue;
        const std::string& name = tables.names[node];
        // An earlier round may have pressed a button that minimises the window, so each round
        // starts by undoing that.
        adapter->set_minimized(false);
        inner().current_page.set(0);
        // Pages are tried in turn: what is hidden on page 0 is looked for on page 1. What is
        // hidden there as well ends up in never_shown.
        if (w.is_hidden(node))
            inner().current_page.set(1);
        if (const std::optional<std::uint32_t> content = scroll_content_of(tables, node)) {
            toolkit::Viewport& viewport = *toolkit::item_cast<toolkit::Viewport>(inner().item_ref(*content));
            // Scrolled back to the top first, so that the positions read next are measured from
            // the start of the content.
            viewport.y.set(0);
            const float scroll_top = w.absolute_geometry(tables.nodes[*content].parent).y;
            // How far the content can scroll: its height less that of the frame around it;
            // negative when everything fits.
            const float overflow = viewport.height.get() - w.absolute_geometry(tables.nodes[*content].parent).height;
            const float top = w.absolute_geometry(node).y - scroll_top;
            // Brings the node to about 100 px below the frame's top, within what can be scrolled.
            // A node 400 px down with 250 px of overflow gives -250, and one 60 px down gives 0.
            // The inner max keeps the upper limit from falling below 0, for which std::clamp is
            // undefined.
            viewport.y.set(-std::clamp(top - 100, 0.0f, std::max(overflow, 0.0f)));
        }
        turn();
        // Taken just before the input, so that a save from an earlier control is not counted for
        // this one.
        const std::size_t saves = saved.size();
        if (text_input) {
            // A text input is not checked for being hidden, as typing needs the focus and not a
            // place on the screen.
            w.set_focus_item(node, toolkit::FocusReason::programmatic);
            driver.type_text("x");
        } else {
            if (w.is_hidden(node)) {
                never_shown.push_back(name);
                // Leaves before the count is compared, so a hidden control is listed in
                // never_shown and not in saved_nothing as well.
                continue;
            }
            const toolkit::LogicalRect r = w.absolute_geometry(node);
            const toolkit::LogicalPoint centre { r.x + r.width / 2, r.y + r.height / 2 };
            // Makes sure the click will land on this node; otherwise a save from an item lying
            // over it could pass for this control's own.
            ASSERT_EQ(w.item_at(centre), std::optional<std::uint32_t>(node)) << name << " is under another item";
            // Move, press and release at one point, as a real click arrives. The move comes first
            // so that the pointer is over the item when the button goes down.
            w.dispatch_pointer_moved(centre);
            w.dispatch_pointer_pressed(centre, toolkit::PointerButton::left);
            w.dispatch_pointer_released(centre, toolkit::PointerButton::left);
        }
        turn();
        if (saved.size() == saves)
            saved_nothing.push_back(name);
    }
    // The title bar's drag, the page tabs, the title bar's buttons (which minimise), the scrollbars' strips
    // and the quit button.
    const std::vector<std::string> act_on_the_window_or_the_program {
        "title_bar_drag_area",          "settings_nav_item.pointer_area", "how_to_use_nav_item.pointer_area",
        "minimise_button.pointer_area", "close_button.pointer_area",      "general_scrollbar_strip",
        "translate_scrollbar_strip",    "appearance_scrollbar_strip",     "quit_button.pointer_area",
    };
    // Checks both ways: a control that lost its handler makes the list longer, and one of these
    // that began to save makes it shorter.
    EXPECT_EQ(saved_nothing, act_on_the_window_or_the_program);
    // The quit button saves nothing, so this count is what shows that it reached its handler.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(never_shown, std::vector<std::string> { "advanced_button.pointer_area" });
}

// ---- the resets

TEST_F(SettingsHandlersTest, AppearanceResetShowsTheDefaultsInBothWindows)
{
    ASSERT_TRUE(settings);
    // Three changes through their handlers, so the windows, the cells and the saved record are all
    // away from the defaults before the reset.
    settings->set_translated_text_size(30.0f);
    inner().translated_font_size_changed.call(30.0f);
    settings->set_panel_width(700.0f);
    inner().overlay_width_changed.call(700.0f);
    inner().theme_index_changed.call(4);

    inner().reset_appearance_defaults.call();
    EXPECT_EQ(settings->get_translated_text_size(), 15.0f);
    EXPECT_EQ(settings->get_panel_width(), 560.0f);
    EXPECT_EQ(settings->get_selected_theme(), 15);
    // The theme picked above brought an opacity of 0.55, so this also shows that the reset puts
    // the opacity back along with the theme.
    EXPECT_EQ(settings->get_panel_opacity_level(), 0.94f);
    EXPECT_EQ(overlay->get_font_size(), 15.0f);
    EXPECT_EQ(overlay->get_panel_width(), 560.0f);
    EXPECT_EQ(cells.overlay_width->load(), 560u);
    EXPECT_EQ(cells.translated_font_size->load(), 15.0f);
    // The whole record is compared, which also covers values that the earlier handlers changed on
    // the side.
    EXPECT_EQ(last_saved(), AppSettings::defaults());
    EXPECT_EQ(last_saved().translated_font_size, 15.0f);
}

TEST_F(SettingsHandlersTest, BehaviourAndTranslationResetsPutTheDefaultsInCellsAndWindow)
{
    ASSERT_TRUE(settings);
    // Cells and window are changed directly and not through the handlers, so only the resets can
    // have put them right. In some places only the cell differs, in others only the window.
    cells.overlay_enabled->store(false);
    cells.hover_trigger_delay_ms->store(2000);
    cells.lock_horizontal_anchor_enabled->store(false);
    settings->set_lock_horizontal_anchor(false);
    settings->set_max_overlay_lines(5);
    cells.translation_provider_index->store(1);
    settings->set_selected_engine(1);
    settings->set_ai_base_url_text("http://127.0.0.1:9/v1");

    inner().reset_behaviour_defaults.call();
    EXPECT_TRUE(cells.overlay_enabled->load());
    // The cell's unit is milliseconds: the default delay of 0.35 s.
    EXPECT_EQ(cells.hover_trigger_delay_ms->load(), 350u);
    EXPECT_TRUE(cells.lock_horizontal_anchor_enabled->load());
    EXPECT_TRUE(settings->get_lock_horizontal_anchor());
    EXPECT_EQ(settings->get_max_overlay_lines(), 2);
    EXPECT_FALSE(overlay->get_debug_visible());

    // The engine and the address are still changed at this point; the record can equal the
    // defaults only after both resets.
    inner().reset_translation_defaults.call();
    EXPECT_EQ(cells.translation_provider_index->load(), 0u);
    EXPECT_EQ(settings->get_selected_engine(), 0);
    EXPECT_EQ(settings->get_ai_base_url_text(), std::string(default_ai_base_url()));
    EXPECT_EQ(last_saved(), AppSettings::defaults());
}

// ---- the window handlers

TEST_F(SettingsHandlersTest, CloseRequestAndTitleBarButtonsOnlyMinimiseAndQuitEndsTheLoop)
{
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings_window_show(*settings).has_value());
    // Comes in the way the window manager would send it, and not through the title bar's own
    // callback, which is tried next.
    adapter->request_close();
    EXPECT_TRUE(adapter->visible()) << "the window manager's close keeps the window";
    EXPECT_TRUE(adapter->is_minimized());

    // Brought back between the steps, so each check sees what its own request did.
    adapter->set_minimized(false);
    inner().close_requested.call();
    EXPECT_TRUE(adapter->is_minimized());
    adapter->set_minimized(false);
    inner().minimize_requested.call();
    EXPECT_TRUE(adapter->is_minimized());
    EXPECT_TRUE(adapter->visible());
    // Closing and minimising must leave the event loop running; only the request below ends it.
    EXPECT_EQ(quits, 0);

    inner().quit_requested.call();
    EXPECT_EQ(quits, 1);
}

TEST_F(SettingsHandlersTest, CloseRequestKeepsTheWindowEvenWhenItIsGone)
{
    ASSERT_TRUE(settings);
    toolkit::Window& window = settings_window_get_window(*settings);
    const SettingsWindowWeak weak = settings_window_as_weak(*settings);
    SettingsHandlerContext gone = context;
    // An empty weak handle stands for a settings window that has gone, so the handlers cannot
    // reach it through the context.
    gone.settings = SettingsWindowWeak {};
    install_settings_window_handlers(*settings, gone, recording_system());
    // The answer must not depend on the window being reachable: any other response would let the
    // toolkit close it.
    EXPECT_EQ(window.close_requested.call(), toolkit::CloseRequestResponse::keep_window_shown);
    EXPECT_FALSE(adapter->is_minimized());
}

TEST_F(SettingsHandlersTest, TitleBarDragMovesTheWindowWithTheCursorOnlyAfterAStart)
{
    ASSERT_TRUE(settings);
    adapter->set_position({ 10, 20 });
    cursor = ScreenPoint { 100, 100 };
    inner().title_bar_drag_moved.call();
    EXPECT_EQ(adapter->position(), (toolkit::PhysicalPoint { 10, 20 })) << "a move without a start does nothing";

    // A start without a known pointer position must not begin a drag from a made-up point.
    cursor.reset();
    inner().title_bar_drag_started.call();
    inner().title_bar_drag_moved.call();
    EXPECT_EQ(adapter->position(), (toolkit::PhysicalPoint { 10, 20 })) << "no cursor, no drag";

    cursor = ScreenPoint { 100, 100 };
    // Restoring comes before the start is taken, so the drag counts from the restored window's
    // position.
    maximized = true;
    inner().title_bar_drag_started.call();
    EXPECT_EQ(calls, std::vector<std::string> { "restore" }) << "a maximised window is restored first";
    // The drag began at (100, 100) with the window at (10, 20). The pointer is now 50 to the right
    // and 30 up, which gives (60, -10); positions above the screen's edge are allowed.
    cursor = ScreenPoint { 150, 70 };
    inner().title_bar_drag_moved.call();
    EXPECT_EQ(adapter->position(), (toolkit::PhysicalPoint { 60, -10 }));
    // Counted from the start and not from the last move: 10 to the left and 30 down of (10, 20)
    // gives (0, 50), so errors do not add up over a long drag.
    cursor = ScreenPoint { 90, 130 };
    inner().title_bar_drag_moved.call();
    EXPECT_EQ(adapter->position(), (toolkit::PhysicalPoint { 0, 50 }));

    // A wrong size is set on purpose, so that the right one afterwards can only come from the
    // handler for the end of the drag.
    adapter->set_size({ 100, 100 });
    inner().title_bar_drag_ended.call();
    EXPECT_EQ(adapter->size(), (toolkit::PhysicalSize { 982, 592 })) << "the end applies the window's size";
    cursor = ScreenPoint { 500, 500 };
    inner().title_bar_drag_moved.call();
    EXPECT_EQ(adapter->position(), (toolkit::PhysicalPoint { 0, 50 })) << "the end empties the drag state";
}

TEST_F(SettingsHandlersTest, TitleBarDragHandledLateStartsFromThePressNotFromWhereTheCursorWentOn)
{
    ASSERT_TRUE(settings);
    adapter->set_position({ 10, 20 });
    // Pressed at (100, 100); by the time the press is handled the pointer is two steps further on.
    input = ScreenPoint { 100, 100 };
    // Counted from the press, the window is due 40 and 20 px further on, at (50, 40), with the
    // first move. A start taken from the cursor would lose that distance, and the window would end
    // at (90, 60) instead of (130, 80).
    cursor = ScreenPoint { 140, 120 };
    inner().title_bar_drag_started.call();
    inner().title_bar_drag_moved.call();
    EXPECT_EQ(adapter->position(), (toolkit::PhysicalPoint { 50, 40 }));
    cursor = ScreenPoint { 220, 160 };
    inner().title_bar_drag_moved.call();
    EXPECT_EQ(adapter->position(), (toolkit::PhysicalPoint { 130, 80 })) << "the window ends where the pointer ends";
}

TEST_F(SettingsHandlersTest, WindowSizeIs980By590LogicalPixelsAtTheScalePlusTheBorder)
{
    ASSERT_TRUE(settings);
    struct Case {
        float scale;
        toolkit::PhysicalSize size;
    };
    // Each side is scaled, rounded and given 2 px of border: at 1.25 the width is 1225 + 2 and the
    // height 737.5, rounded to 738, + 2. A scale of 0.01 counts as 0.1, which gives 98 + 2 and 59
    // + 2.
    for (const Case& c : { Case { 1.0f, { 982, 592 } }, Case { 1.25f, { 1227, 740 } }, Case { 1.5f, { 1472, 887 } },
                           Case { 0.01f, { 100, 61 } } }) {
        settings_window_get_window(*settings).dispatch_scale_factor_change(c.scale);
        apply_settings_window_size(*settings);
        EXPECT_EQ(adapter->size(), c.size) << c.scale;
    }
    // A side is at least 1 px before the border, so a length of 0 and a negative scale both give
    // 3.
    EXPECT_EQ(scaled_window_side(0, 1.0f), 3u);
    EXPECT_EQ(scaled_window_side(980, -2.0f), 3u);
    // A scale that is not a number counts as 1, so it cannot reach the conversion to whole pixels.
    EXPECT_EQ(settings_window_scale(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST_F(SettingsHandlersTest, TrayReopenRestoresTheWindowInFront)
{
    ASSERT_TRUE(settings);
    settings_window_get_window(*settings).set_minimized(true);
    // The action may be called away from the event loop, so it only posts. The window is touched
    // when the closure runs.
    const std::function<void()> reopen = settings_window_reopen_action(context, recording_system());
    reopen();
    EXPECT_TRUE(adapter->is_minimized()) << "posted to the event loop";
    ASSERT_EQ(posted.size(), 1u);
    run_posted();
    EXPECT_TRUE(adapter->visible());
    EXPECT_FALSE(adapter->is_minimized());
    EXPECT_EQ(adapter->size(), (toolkit::PhysicalSize { 982, 592 }));
    // The order counts as well: the corners are set before the window is brought to the front.
    EXPECT_EQ(calls, (std::vector<std::string> { "corners", "front" }));
}

TEST_F(SettingsHandlersTest, NativeHandleIsPublishedOnlyWhenThereIsOne)
{
    ASSERT_TRUE(settings);
    const SettingsHandlerSystem system = recording_system();
    // Without a native handle the cell keeps its 0, which readers can take as "none yet".
    publish_settings_window_handle(context.settings, cells.settings_window_handle, system);
    EXPECT_EQ(cells.settings_window_handle->load(), 0u);
    native_handle = 0x5150;
    publish_settings_window_handle(context.settings, cells.settings_window_handle, system);
    EXPECT_EQ(cells.settings_window_handle->load(), 0x5150u);
}

TEST_F(SettingsHandlersTest, HooksReachTheSettingsWindow)
{
    ASSERT_TRUE(settings);
    const std::shared_ptr<const SettingsWindowHooks> hooks = settings_window_hooks(context, recording_system());
    // The hook changes the window and saves in one step, without the switch being pressed; it must
    // lead to one save and not two.
    hooks->set_enable_overlay_and_save(false);
    EXPECT_FALSE(settings->get_enable_overlay());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(last_saved().overlay_enabled);

    settings->set_selected_language(2);
    // The name comes with the language index it was worked out for, and is taken because that is
    // still the selected one.
    hooks->set_selected_language_name(2, "Deutsch");
    EXPECT_EQ(settings->get_selected_language_name(), "Deutsch");
    // Worked out for a language the user has left since: dropped.
    hooks->set_selected_language_name(5, "Italiano");
    EXPECT_EQ(settings->get_selected_language_name(), "Deutsch");

    overlay->set_translated_text("");
    // With no text to measure, the height falls to its least value. The cell and the window must
    // get the same height, whatever it is.
    hooks->update_overlay_size(*overlay, 560, 15.0f);
    EXPECT_EQ(cells.overlay_panel_height->load(), std::uint32_t(settings->get_panel_height()));
    EXPECT_GE(settings->get_panel_height(), 44.0f);
}

// ---- the worker's snapshot

TEST_F(SettingsHandlersTest, SnapshotFollowsTheMirroredValuesAndEndsWithItsOwner)
{
    ASSERT_TRUE(settings);
    const SharedSettingsSnapshot snapshot = make_settings_snapshot();
    // Set before the publishing begins: the first record is made at once from the window's values,
    // without a turn of the loop.
    settings->set_panel_width(600.0f);
    // Publishing lasts as long as the returned object, so it has to be kept in a variable.
    auto publisher = keep_settings_snapshot_current(*settings, snapshot, cells);
    SettingsWindowSnapshot seen = snapshot->load();
    EXPECT_TRUE(seen.window_alive);
    EXPECT_EQ(seen.panel_width, 600.0f);

    // Two changes in one turn; both are in the record that follows it.
    settings->set_panel_width(612.5f);
    settings->set_ai_api_key_text("sk-typed");
    EXPECT_EQ(snapshot->load().panel_width, 600.0f) << "published at the end of the turn";
    turn();
    seen = snapshot->load();
    EXPECT_EQ(seen.panel_width, 612.5f);
    EXPECT_EQ(seen.ai_api_key_text, "sk-typed");

    settings->set_test_text("not mirrored");
    turn();
    // The record is unchanged after a turn in which only a value that is not mirrored was set.
    EXPECT_EQ(snapshot->load(), seen);

    // Ending the publisher marks the window as gone straight away, so a worker that still holds
    // the snapshot learns of it without another turn.
    publisher.reset();
    EXPECT_FALSE(snapshot->load().window_alive);
    settings->set_panel_width(700.0f);
    turn();
    EXPECT_FALSE(snapshot->load().window_alive) << "nothing is published after the owner went";
}

TEST_F(SettingsHandlersTest, EachRecordBringsTheLayoutCellsToTheWindowsValues)
{
    ASSERT_TRUE(settings);
    const SharedSettingsSnapshot snapshot = make_settings_snapshot();
    auto publisher = keep_settings_snapshot_current(*settings, snapshot, cells);
    // Set without their handlers, as nothing in the program does: the cells follow all the same.
    settings->set_panel_width(1000.0f);
    // Below the least height, as the width above is over its limit, so the cells must show the
    // corrected values, 44 and 720, and not the raw ones.
    settings->set_panel_height(43.4f);
    settings->set_unlimited_lines(true);
    settings->set_auto_panel_height(false);
    // Taken before the turn, so that the comparison below shows the write made by the record
    // itself.
    const LayoutWriteCount before = snapshot->layout_writes();
    turn();
    EXPECT_EQ(cells.overlay_width->load(), 720u);
    EXPECT_EQ(cells.overlay_panel_height->load(), 44u);
    EXPECT_TRUE(cells.overlay_unlimited_lines_enabled->load());
    EXPECT_FALSE(cells.overlay_auto_height_enabled->load());
    EXPECT_FALSE(snapshot->is_current(before)) << "a changed cell is a layout write";
    // The record carries the count with its own cell writes included. If the count were taken
    // before them, the worker would find each new record out of date at once.
    EXPECT_EQ(snapshot->load().layout_writes, snapshot->layout_writes());
}

TEST_F(SettingsHandlersTest, AHandlersLayoutWriteMakesOlderPostsStaleAndANewerRecordFollows)
{
    ASSERT_TRUE(settings);
    const SharedSettingsSnapshot snapshot = make_settings_snapshot();
    auto publisher = keep_settings_snapshot_current(*settings, snapshot, cells);
    // The fixture installed its handlers without a snapshot; they are installed again so that they
    // can count their layout writes in this one.
    context.snapshot = snapshot;
    install_settings_window_handlers(*settings, context, recording_system());

    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    // Each of these changes something the layout is worked out from. The two resets are listed
    // because they change such settings without going through the single handlers.
    const std::vector<Case> cases {
        { "width", [&] { inner().overlay_width_changed.call(600.0f); } },
        { "font size", [&] { inner().translated_font_size_changed.call(20.0f); } },
        { "status bar", [&] { inner().accent_bar_height_changed.call(6.0f); } },
        { "font", [&] { inner().overlay_font_index_changed.call(2); } },
        { "line limit", [&] { inner().overlay_line_limit_changed.call(4); } },
        { "unlimited lines", [&] { inner().overlay_unlimited_lines_enabled_changed.call(true); } },
        { "auto height", [&] { inner().overlay_auto_height_enabled_changed.call(false); } },
        { "panel height", [&] { inner().overlay_panel_height_changed.call(100.0f); } },
        { "appearance reset", [&] { inner().reset_appearance_defaults.call(); } },
        { "behaviour reset", [&] { inner().reset_behaviour_defaults.call(); } },
    };
    for (const Case& c : cases) {
        // Stands for a worker that measured with the latest record; its result may be used as long
        // as the count has not moved.
        const LayoutWriteCount worker_saw = snapshot->load().layout_writes;
        ASSERT_TRUE(snapshot->is_current(worker_saw)) << c.what;
        c.edit();
        // Checked before the turn: the handler itself must make the older result stale, as a post
        // could arrive between the callback and the next record.
        EXPECT_FALSE(snapshot->is_current(worker_saw)) << c.what;
        turn();
        EXPECT_TRUE(snapshot->is_current(snapshot->load().layout_writes)) << c.what << ": published at the turn's end";
    }

    // Settings that the worker never posts back leave its posts current.
    const LayoutWriteCount worker_saw = snapshot->load().layout_writes;
    // Neither the radius nor this switch makes a post stale; if they did, the worker's results
    // would be thrown away without need.
    inner().panel_radius_changed.call(10.0f);
    inner().click_to_translate_enabled_changed.call(false);
    EXPECT_TRUE(snapshot->is_current(worker_saw));
}

TEST_F(SettingsHandlersTest, SnapshotTellsTheWorkerWhenTheWindowGoes)
{
    ASSERT_TRUE(settings);
    const SharedSettingsSnapshot snapshot = make_settings_snapshot();
    auto publisher = keep_settings_snapshot_current(*settings, snapshot, cells);
    ASSERT_TRUE(snapshot->load().window_alive);
    // The fixture shares ownership of the adapter, so it lets go of it before the window is
    // destroyed.
    adapter.reset();
    settings.reset();
    // Read without a turn: the window's end must reach the snapshot by itself, since the loop may
    // not run again.
    EXPECT_FALSE(snapshot->load().window_alive);
    turn();
    // The publisher outlives the window here; ending it afterwards must leave the record as it is.
    publisher.reset();
    EXPECT_FALSE(snapshot->load().window_alive);
}

} // namespace
} // namespace vexilo
