// A settings file edited by hand while the program runs, under Wine: the settings window's handlers on
// the Win32 backend save through the coalescer (on a clock the test moves) and the settings file's
// writer, over the real file with its calls counted (SettingsFileCalls). Each hand edit is in the file
// after the next save, with the user's changes since the last save on top, and in both windows and the
// cells; a file that is not settings is kept aside.

#include "src/app/handlers/settings_handlers.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "src/app/handlers/loaded_settings.h"
#include "src/app/handlers/save_coalescer.h"
#include "src/app/settings_form/settings_edits.h"
#include "src/app/settings_form/settings_form.h"
#include "src/settings/settings_file_calls_win32.h"
#include "tests/app/handler_windows.h"
#include "tests/support/temp_folder_win32.h"
#include "toolkit/win32/backend.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;
using Instant = std::chrono::steady_clock::time_point;

// Holds the word "typed", which the parameterised test looks for in what a save prints, so a
// message that quotes the key by that part fails the case.
constexpr const char* typed_key = "sk-typed-by-hand-0123456789";

// The program as start-up leaves it with the file's settings, its saves coalesced on a clock the test
// moves.
struct RunningSettings {
    // Start-up in its order: the file is loaded, its values go into the cells and both windows,
    // and then the edits start from what the settings window shows. If the windows cannot be made
    // it returns early with cells and saves empty, so a test must check windows.settings before it
    // uses them.
    explicit RunningSettings(const std::string& at_start)
    {
        write_bytes(folder.file(), at_start);
        // An editor that still holds the file it writes: the next reads find it held. A program that has
        // it open, sharing reading: while it does, the file cannot be replaced.
        auto calls = std::make_shared<SettingsFileCalls>(system_settings_file_calls());
        // Opens fail in two ways. Each refusal uses up one of held_reads, so with 3 the fourth
        // open goes through. While held_open is set, an open that shares nothing is refused but a
        // sharing read succeeds.
        calls->open_existing = [this](const wchar_t* path, DWORD access, DWORD share) {
            if (held_reads > 0 || (held_open && share == 0)) {
                // Kept at 0 when held_open alone refuses the open; a negative count would make the
                // check for 0 in the held-editor case fail.
                held_reads = std::max(held_reads - 1, 0);
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE;
            }
            return system_settings_file_calls().open_existing(path, access, share);
        };
        calls->replace = [this](const wchar_t* from, const wchar_t* to) -> BOOL {
            if (held_open) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return FALSE;
            }
            return system_settings_file_calls().replace(from, to);
        };
        // Takes the place of the real wait, so a retry costs no time. The pauses are counted while
        // on_pause is set, and the callback can change the file or let go of it between two tries.
        calls->pause = [this](DWORD) {
            if (on_pause)
                on_pause(++pauses);
        };
        file = std::make_shared<SettingsFile>(folder.file(), calls);
        // Loaded through the same SettingsFile that the writer gets below, so reading at start and
        // writing later work on one object.
        const AppSettings values = file->load().settings.normalized();
        if (!windows.make())
            return;
        cells = SharedSettings::make(values);
        push_settings_into_settings_window(*windows.settings, values);
        push_appearance_into_overlay(*windows.overlay, values);
        SettingsHandlerContext context = windows.context(*cells);
        // Takes the closure and drops it: work posted to the event loop does not run in these
        // tests.
        context.post = [](std::function<void()>) { return true; };
        context.settings_file = file;
        // Read from the window after the values were pushed into it, so the edits begin at the
        // file's settings and not at the window's own initial values.
        context.edits = std::make_shared<SettingsEdits>(read_settings_window(*windows.settings));
        // The coalescer gets the test's clock, and its request for a timer just notes the due time
        // in flush_at. Nothing fires until advance() passes that time or a test calls flush().
        saves.emplace(settings_file_writer(file),
                      SaveCoalescerSystem {
                          .now = [this] { return now; },
                          .schedule_flush = [this](std::chrono::milliseconds delay) { flush_at = now + delay; },
                          .report_failure = report_settings_save_failure,
                      });
        SettingsHandlerSystem system = win32_settings_handler_system(nullptr);
        // The one system call that is replaced: saves pass through the coalescer to the file's
        // writer, and the rest stays the Win32 backend's.
        system.write_settings = [this](const SettingsSave& save) { return saves->save(save); };
        install_settings_window_handlers(*windows.settings, context, system);
    }
    ~RunningSettings() { saves.reset(); } // its pending save is written while the windows are there

    const SettingsWindow& window() const { return *windows.settings; }
    SettingsWindowInner& inner() const { return windows.settings->inner(); }
    // The clock moves on; a save that waits falls due on the way.
    void advance(std::chrono::milliseconds by)
    {
        // The clock moves the whole step before the flush: with a save due at 100 ms,
        // advance(200ms) runs it at 200 ms. flush_at is emptied first, so that a new due time set
        // during the flush is not wiped out.
        now += by;
        if (flush_at && *flush_at <= now) {
            flush_at.reset();
            saves->flush_due();
        }
    }
    void switch_hover(bool on) const
    {
        // The state is set before the callback, as the control does it, because a save takes its
        // values from the window.
        inner().hover_to_translate_toggle.checked.set(on);
        inner().hover_to_translate_toggle.toggled.call(on);
    }
    void move_width(float width) const
    {
        window().set_panel_width(width);
        inner().overlay_width_changed.call(width);
    }
    // Reads the disk by the path alone, so held_reads and held_open have no effect here. A file
    // that does not load gives AppSettings {}.
    AppSettings in_file() const { return AppSettings::load(folder.file()).value_or(AppSettings {}); }

    // Declared before the windows, and so destroyed after them.
    toolkit::win32::Win32Backend backend;
    // Declared before the file and the coalescer, so the folder is still there for the save
    // written by the destructor.
    TempFolder folder { L"vexilo-hand-edits-" };
    int held_reads = 0;
    bool held_open = false;
    // The number handed to on_pause, counted from 1; it stands still while on_pause is empty.
    int pauses = 0;
    std::function<void(int pause)> on_pause;
    std::shared_ptr<SettingsFile> file;
    testing::HandlerWindows windows;
    std::optional<SharedSettings> cells;
    Instant now {};
    // The due time last asked for; empty when no save waits for the clock.
    std::optional<Instant> flush_at;
    std::optional<SaveCoalescer> saves;
};

// One case: the file at start, what happens while the program runs, and what must then be in the
// file, the windows and the cells.
struct HandEdit {
    // Becomes the test's name with its spaces and punctuation removed, so the letters and digits
    // left over must be unique in the table.
    const char* name;
    // Settings left out here take their defaults, so "{}" starts the program with all of them at
    // default.
    std::string at_start;
    // The user's changes and the hand edit between them, as they come.
    std::function<void(RunningSettings&)> steps;
    std::function<void(const RunningSettings&)> expect;
};

// googletest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const HandEdit& edit, std::ostream* out) { *out << edit.name; }

void edit_by_hand(const RunningSettings& program, const std::string& bytes)
{
    // Written past the counted calls, so a hand edit gets through even while held_open refuses the
    // program's own replace.
    write_bytes(program.folder.file(), bytes);
}

// Leaves out overlay_width and the hover switch on purpose. A missing setting counts as its
// default, so the width becomes 560 even when the program started with 600. The key stands in
// plain text, as a person would type it.
const std::string hand_edit = std::string("{\n  \"theme_index\": 3,\n  \"translation_provider_index\": 1,\n"
                                          "  \"ai_base_url\": \"http://127.0.0.1:9/v1\",\n  \"ai_api_key\": \"") +
    typed_key + "\"\n}\n";

// The cases differ in where the hand edit falls: before a save, between two coalesced ones, or
// while a save is waiting to replace the file.
const HandEdit hand_edits[] = {
    { "changed on disk, then a switch is changed", "{\"overlay_width\": 600}",
      [](RunningSettings& p) {
          edit_by_hand(p, hand_edit);
          p.switch_hover(true);
      },
      [](const RunningSettings& p) {
          const AppSettings file = p.in_file();
          EXPECT_EQ(file.theme_index, 3);
          EXPECT_EQ(file.translation_provider_index, 1);
          EXPECT_EQ(file.ai_base_url, "http://127.0.0.1:9/v1");
          EXPECT_EQ(file.ai_api_key, typed_key) << "the key typed by hand is kept";
          // in_file() gives the key back in clear, so the raw bytes are needed to see how it is
          // stored.
          EXPECT_EQ(read_bytes(p.folder.file()).find(typed_key), std::string::npos) << "and stored protected";
          EXPECT_TRUE(file.hover_to_translate_enabled) << "the user's change";
          EXPECT_EQ(file.overlay_width, 560.0f) << "the hand edit left the width out";
          // Taken over as start-up takes a file: both windows, the cells.
          EXPECT_EQ(p.window().get_selected_theme(), 3);
          EXPECT_EQ(p.window().get_selected_engine(), 1);
          EXPECT_EQ(p.window().get_ai_api_key_text(), typed_key);
          EXPECT_EQ(p.window().get_panel_width(), 560.0f);
          EXPECT_EQ(p.cells->translation_provider_index->load(), 1u);
          EXPECT_EQ(p.cells->overlay_width->load(), 560u);
          EXPECT_TRUE(p.cells->hover_to_translate_enabled->load());
      } },
    { "changed on disk by an editor that still holds it", "{}",
      [](RunningSettings& p) {
          edit_by_hand(p, hand_edit);
          // Three opens are refused and the next one reads the file. That the count ends at 0
          // shows the save kept trying.
          p.held_reads = 3;
          p.switch_hover(true);
      },
      [](const RunningSettings& p) {
          EXPECT_EQ(p.held_reads, 0);
          EXPECT_EQ(p.in_file().theme_index, 3) << "waited for as at start, not kept aside";
          EXPECT_TRUE(p.in_file().hover_to_translate_enabled);
          // The settings file alone: no copy kept aside and no temporary file left behind.
          EXPECT_EQ(p.folder.names().size(), 1u);
      } },
    { "changed and changed back within one coalesced save", "{}",
      [](RunningSettings& p) {
          p.move_width(600.0f); // written at once
          p.advance(20ms);
          p.move_width(560.0f); // waits: the drag ended where it began
          edit_by_hand(p, "{\"overlay_width\": 700, \"theme_index\": 3}");
          // The clock goes from 20 to 220 ms, past the due time of the waiting save. The file's
          // 700 loses to the user's 560, while its theme, which the user did not touch, stays.
          p.advance(200ms);
      },
      [](const RunningSettings& p) {
          EXPECT_EQ(p.in_file().overlay_width, 560.0f) << "the user's, though it is the value it had";
          EXPECT_EQ(p.in_file().theme_index, 3);
          EXPECT_EQ(p.window().get_panel_width(), 560.0f);
          EXPECT_EQ(p.window().get_selected_theme(), 3);
      } },
    { "put back by a Reset though the window showed the defaults", "{}",
      [](RunningSettings& p) {
          edit_by_hand(p, "{\"theme_index\": 3, \"panel_opacity\": 0.5, \"click_to_translate_enabled\": false}");
          // The window already shows the defaults, so comparing values would find no change. The
          // reset must count its settings as the user's for theme 15 to win over the file's 3.
          p.inner().reset_appearance_defaults.call();
      },
      [](const RunningSettings& p) {
          EXPECT_EQ(p.in_file().theme_index, 15);
          EXPECT_EQ(p.in_file().panel_opacity, AppSettings::defaults().panel_opacity);
          EXPECT_FALSE(p.in_file().click_to_translate_enabled) << "no appearance setting: the file's";
          EXPECT_FALSE(p.window().get_click_to_translate());
      } },
    { "not valid settings", "{\"overlay_width\": 600}",
      [](RunningSettings& p) {
          // The quote that ends the key is missing, so the string runs on to the quote before
          // theme_index and parsing fails right after the key. A parse error that quoted its
          // surroundings would print the key.
          edit_by_hand(p, std::string("{\"ai_api_key\": \"") + typed_key + ", \"theme_index\": 3}");
          p.switch_hover(true);
      },
      [](const RunningSettings& p) {
          std::filesystem::path kept = p.folder.file();
          // Adds to the file name itself; the operator /= would make a path below it.
          kept += L".bad";
          EXPECT_EQ(read_bytes(kept), std::string("{\"ai_api_key\": \"") + typed_key + ", \"theme_index\": 3}");
          AppSettings expected = AppSettings::defaults();
          expected.overlay_width = 600.0f;
          expected.hover_to_translate_enabled = true;
          EXPECT_EQ(p.in_file(), expected) << "the settings the program shows";
      } },
    { "written by a program that holds it while the save waits to replace it", "{\"overlay_width\": 600}",
      [](RunningSettings& p) {
          // Reading still works but replacing fails, so the save goes into its pauses. The holder
          // writes at the second and lets go at the fourth; a save that then put down what it had
          // merged before the wait would lose the holder's theme and key.
          p.held_open = true;
          p.on_pause = [&p](int pause) {
              if (pause == 2)
                  edit_by_hand(p, hand_edit);
              if (pause == 4)
                  p.held_open = false;
          };
          p.switch_hover(true);
      },
      [](const RunningSettings& p) {
          const AppSettings file = p.in_file();
          EXPECT_EQ(file.theme_index, 3) << "taken in, not replaced";
          EXPECT_EQ(file.ai_api_key, typed_key);
          EXPECT_TRUE(file.hover_to_translate_enabled) << "the user's change";
          EXPECT_EQ(file.overlay_width, 560.0f) << "the holder's write left the width out";
          EXPECT_EQ(p.window().get_selected_theme(), 3);
          EXPECT_EQ(p.window().get_panel_width(), 560.0f);
          EXPECT_EQ(p.cells->translation_provider_index->load(), 1u);
          EXPECT_EQ(p.cells->overlay_width->load(), 560u);
      } },
    { "changed on disk while a change waits in the coalescer", "{}",
      [](RunningSettings& p) {
          p.switch_hover(true); // written at once
          p.advance(20ms);
          p.move_width(600.0f); // waits
          edit_by_hand(p, "{\"theme_index\": 3, \"hover_to_translate_enabled\": false}");
          // Written without moving the clock. Only the width still waits: the switch went to the
          // file with the first save, so the file's newer value for it stands.
          p.saves->flush(); // as at quit
      },
      [](const RunningSettings& p) {
          EXPECT_EQ(p.in_file().theme_index, 3);
          EXPECT_EQ(p.in_file().overlay_width, 600.0f) << "the waiting change";
          EXPECT_FALSE(p.in_file().hover_to_translate_enabled) << "saved before the hand edit, which is newer";
          EXPECT_FALSE(p.window().get_hover_to_translate());
          EXPECT_EQ(p.window().get_selected_theme(), 3);
      } },
};

class HandEditsWin32 : public ::testing::TestWithParam<HandEdit> {};

TEST_P(HandEditsWin32, AreInTheFileAfterTheNextSaveWithTheUsersChangesOnTop)
{
    RunningSettings program(GetParam().at_start);
    // Without the windows the cells and the coalescer are empty, and the steps would use empty
    // optionals.
    ASSERT_TRUE(program.windows.settings);
    ::testing::internal::CaptureStderr();
    GetParam().steps(program);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Checked in every case, so no message printed during the steps may show the key.
    EXPECT_EQ(errors.find("typed"), std::string::npos) << errors;
    GetParam().expect(program);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandEditsWin32, ::testing::ValuesIn(hand_edits),
                         [](const ::testing::TestParamInfo<HandEdit>& info) {
                             // Test names may hold only letters, digits and underscores, so other
                             // characters are dropped and the next letter is raised: "not valid
                             // settings" becomes NotValidSettings.
                             std::string name;
                             bool upper = true;
                             for (const char ch : std::string(info.param.name)) {
                                 // The cast matters: isalnum and toupper are undefined for a
                                 // negative char.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
                                 upper = false;
                             }
                             return name;
                         });

TEST(HandEditsWin32Saves, AFileMadeNotSettingsByHandIsToldInOneLineAndOnlyOnce)
{
    RunningSettings program("{\"overlay_width\": 600}");
    ASSERT_TRUE(program.windows.settings);
    program.switch_hover(true);
    // Lets the first save's interval run out, so that the save under test is written at once,
    // while stderr is captured.
    program.advance(1s);
    edit_by_hand(program, "{ \"theme_index\": 3,");
    program.advance(1s);
    ::testing::internal::CaptureStderr();
    // The switch is already on, yet using the control again still starts a save, and that save
    // finds the broken file.
    program.switch_hover(true);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(errors.starts_with("failed to load portable settings: failed to parse ")) << errors;
    EXPECT_TRUE(errors.ends_with("settings.json.bad and replaced by the settings the program shows\n")) << errors;
    // The first line break is also the last character, so there is exactly one line.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;

    // Again past the interval, so the next switch reaches the file at once and the check on
    // in_file() below needs no flush.
    program.advance(1s);
    ::testing::internal::CaptureStderr();
    program.switch_hover(false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "kept aside and replaced: nothing more to tell";
    EXPECT_FALSE(program.in_file().hover_to_translate_enabled);
}

} // namespace
} // namespace vexilo
