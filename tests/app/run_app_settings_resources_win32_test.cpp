// The run function's settings file under Wine, in process: a change whose save failed is saved again at
// quit and before the session may end, over a hand edit made meanwhile; a stored key that cannot be read
// here gives one line at start-up and survives the saves of the run; a key typed by hand with a quote
// missing never reaches standard error. Linked with the program's resources: the tray icon needs the
// application icon.

#include "src/app/run_app.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/owners.h"
#include "src/settings/key_protection.h"
#include "src/settings/settings_json.h"
#include "tests/support/run_app_in_process_win32.h"
#include "tests/support/temp_folder_win32.h"

namespace vexilo {
namespace {

using testing::hold_file;
using testing::hold_file_unshared;
using testing::move_panel_width_slider;
using testing::offline_options;
using testing::read_bytes;
using testing::TempFolder;
using testing::tray_window;
using testing::write_bytes;

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::filesystem::path beside(const std::filesystem::path& file, const wchar_t* suffix)
{
    std::filesystem::path name = file;
    name += suffix;
    return name;
}

// Runs the program to its end and gives back what it wrote on standard error; a run that failed fails the
// test.
std::string run_app_capturing_errors(const RunAppOptions& options)
{
    ::testing::internal::CaptureStderr();
    const Status result = run_app_with(options);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(result) << result.error().to_string();
    return errors;
}

// Another program holds the file while the panel width slider moves to `width`: that change's save fails
// and is owed.
void owe_a_save(const RunningApp& app, const TempFolder& folder, float width)
{
    const platform::UniqueFile holder = hold_file(folder.file());
    ASSERT_TRUE(holder);
    move_panel_width_slider(app.settings, width);
}

TEST(RunAppSettings, AChangeWhoseSaveFailedIsSavedAtQuit)
{
    TempFolder folder(L"vexilo-run-app-settings-");
    const std::string before = "{\"overlay_width\": 500}";
    write_bytes(folder.file(), before);

    RunAppOptions options = offline_options(folder);
    bool ran = false;
    options.on_running = [&](const RunningApp& app) {
        ran = true;
        // Another program holds the file so that it cannot be replaced: the edit's save fails.
        platform::UniqueFile holder = hold_file(folder.file());
        ASSERT_TRUE(holder);
        move_panel_width_slider(app.settings, 640.0f);
        holder.reset();
        EXPECT_EQ(read_bytes(folder.file()), before);
        app.settings.inner().quit_requested.call();
    };

    const std::string errors = run_app_capturing_errors(options);
    ASSERT_TRUE(ran);
    EXPECT_EQ(count_of(errors, "failed to save portable settings: "), 1u) << errors;
    Result<AppSettings> saved = AppSettings::load(folder.file());
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(saved->overlay_width, 640.0f);
}

TEST(RunAppSettings, AHandEditMadeAfterAFailedSaveIsKeptByTheSaveAtQuit)
{
    TempFolder folder(L"vexilo-run-app-settings-");
    write_bytes(folder.file(), "{\"overlay_width\": 500}");

    RunAppOptions options = offline_options(folder);
    options.on_running = [&](const RunningApp& app) {
        owe_a_save(app, folder, 640.0f);
        write_bytes(folder.file(), "{\"overlay_width\": 500, \"theme_index\": 3}");
        app.settings.inner().quit_requested.call();
    };
    (void)run_app_capturing_errors(options);
    Result<AppSettings> saved = AppSettings::load(folder.file());
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(saved->overlay_width, 640.0f) << "the change whose save failed";
    EXPECT_EQ(saved->theme_index, 3) << "the hand edit";
}

TEST(RunAppSettings, WhatASaveOwesIsWrittenWhenWindowsAsksWhetherTheSessionMayEnd)
{
    // A forced log-off may end the process right after its programs have answered: the answer comes
    // only once the file holds every change, over a hand edit made meanwhile.
    TempFolder folder(L"vexilo-run-app-settings-");
    write_bytes(folder.file(), "{\"overlay_width\": 500}");

    RunAppOptions options = offline_options(folder);
    bool asked = false;
    options.on_running = [&](const RunningApp& app) {
        owe_a_save(app, folder, 640.0f);
        write_bytes(folder.file(), "{\"overlay_width\": 500, \"theme_index\": 3}");
        move_panel_width_slider(app.settings, 650.0f);
        move_panel_width_slider(app.settings, 660.0f); // waits for the save interval
        ASSERT_NE(tray_window(), nullptr);
        EXPECT_EQ(SendMessageW(tray_window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        asked = true;
        Result<AppSettings> saved = AppSettings::load(folder.file());
        ASSERT_TRUE(saved) << saved.error().to_string();
        EXPECT_EQ(saved->overlay_width, 660.0f);
        EXPECT_EQ(saved->theme_index, 3);
        SendMessageW(tray_window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    };
    (void)run_app_capturing_errors(options);
    EXPECT_TRUE(asked);
    EXPECT_EQ(AppSettings::load(folder.file()).value().overlay_width, 660.0f);
}

TEST(RunAppSettings, AHandEditTheSaveTookInWhenWindowsAskedStaysWhenTheSessionEndIsCancelled)
{
    // Another program refuses the log-off (or the user cancels it): WM_ENDSESSION comes with FALSE and the
    // run goes on from what the owed save wrote, the hand edit with it.
    TempFolder folder(L"vexilo-run-app-settings-");
    write_bytes(folder.file(), "{\"overlay_width\": 500}");

    RunAppOptions options = offline_options(folder);
    bool ran = false;
    options.on_running = [&](const RunningApp& app) {
        ran = true;
        owe_a_save(app, folder, 640.0f);
        write_bytes(folder.file(),
                    "{\"overlay_width\": 500, \"theme_index\": 3, \"click_to_translate_enabled\": false}");
        ASSERT_NE(tray_window(), nullptr);
        EXPECT_EQ(SendMessageW(tray_window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        SendMessageW(tray_window(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        EXPECT_EQ(app.settings.get_selected_theme(), 3) << "taken over into the window";
        EXPECT_FALSE(app.settings.get_click_to_translate());
        EXPECT_FALSE(app.cells.click_to_translate_enabled->load()) << "and the cells the worker reads";
        EXPECT_EQ(app.cells.overlay_width->load(), 640u);
        move_panel_width_slider(app.settings, 650.0f);
        app.settings.inner().quit_requested.call();
    };
    (void)run_app_capturing_errors(options);
    ASSERT_TRUE(ran);
    const AppSettings saved = AppSettings::load(folder.file()).value();
    EXPECT_EQ(saved.theme_index, 3) << "the hand edit outlives the next change";
    EXPECT_FALSE(saved.click_to_translate_enabled);
    EXPECT_EQ(saved.overlay_width, 650.0f);
}

TEST(RunAppSettings, AKeyTypedByHandWithAQuoteMissingNeverReachesStandardError)
{
    const std::string start_key = "sk-typed-at-start-0123456789";
    const std::string later_key = "sk-typed-later-0123456789";
    TempFolder folder(L"vexilo-run-app-settings-");
    const std::string at_start = "{\n  \"ai_api_key\": \"" + start_key + ",\n  \"theme_index\": 3\n}\n";
    write_bytes(folder.file(), at_start);

    RunAppOptions options = offline_options(folder);
    const std::string later = "{\n  \"ai_api_key\": \"" + later_key + "\n}\n";
    options.on_running = [&](const RunningApp& app) {
        move_panel_width_slider(app.settings, 640.0f); // keeps the start's file aside
        write_bytes(folder.file(), later);
        move_panel_width_slider(app.settings, 650.0f);
        app.settings.inner().quit_requested.call();
    };
    const std::string errors = run_app_capturing_errors(options);
    EXPECT_EQ(count_of(errors, "failed to load portable settings: "), 2u) << errors;
    EXPECT_EQ(count_of(errors, ": parse error at line 3, column 0: "), 2u) << errors;
    EXPECT_EQ(errors.find("sk-typed"), std::string::npos) << errors;
    EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), at_start);
    EXPECT_EQ(read_bytes(beside(folder.file(), L".bad.1")), later);
    EXPECT_EQ(AppSettings::load(folder.file()).value().overlay_width, 650.0f);
}

TEST(RunAppSettings, AReadOnlySettingsFileIsToldOnceAndKeptAsItIs)
{
    TempFolder folder(L"vexilo-run-app-settings-");
    const std::string before = "{\"overlay_width\": 500}";
    write_bytes(folder.file(), before);
    ASSERT_TRUE(SetFileAttributesW(folder.file().c_str(), FILE_ATTRIBUTE_READONLY));

    RunAppOptions options = offline_options(folder);
    options.on_running = [&](const RunningApp& app) {
        for (const float width : { 600.0f, 610.0f, 620.0f, 630.0f })
            move_panel_width_slider(app.settings, width);
        app.settings.inner().quit_requested.call();
    };
    const std::string errors = run_app_capturing_errors(options);
    SetFileAttributesW(folder.file().c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(count_of(errors, "failed to save portable settings: "), 1u) << errors;
    EXPECT_NE(errors.find(": the file is read-only"), std::string::npos) << errors;
    EXPECT_EQ(read_bytes(folder.file()), before);
    EXPECT_EQ(folder.names().size(), 1u);
}

TEST(RunAppSettings, NothingIsWrittenAtQuitWhenEverySaveWentThrough)
{
    TempFolder folder(L"vexilo-run-app-settings-");
    const std::string corrupt = "{ \"overlay_width\": 600,";
    write_bytes(folder.file(), corrupt);

    RunAppOptions options = offline_options(folder);
    options.on_running = [&](const RunningApp& app) { app.settings.inner().quit_requested.call(); };
    const std::string errors = run_app_capturing_errors(options);
    EXPECT_EQ(read_bytes(folder.file()), corrupt);
    EXPECT_EQ(folder.names().size(), 1u);
    EXPECT_NE(errors.find("; it is kept as "), std::string::npos) << errors;
}

TEST(RunAppSettings, AFileHeldThroughTheStartIsReadAgainAtTheFirstChangeAndTakenWithTheChangeOnTop)
{
    TempFolder folder(L"vexilo-run-app-settings-");
    write_bytes(folder.file(), "{\"click_to_translate_enabled\": false, \"overlay_width\": 500, \"theme_index\": 3}");
    // A sync client writes it throughout the start, past the load's wait.
    platform::UniqueFile writer = hold_file_unshared(folder.file());
    ASSERT_TRUE(writer);

    RunAppOptions options = offline_options(folder);
    bool ran = false;
    options.on_running = [&](const RunningApp& app) {
        ran = true;
        EXPECT_EQ(app.settings.get_selected_theme(), 15) << "the defaults until the file reads";
        writer.reset();
        move_panel_width_slider(app.settings, 640.0f);
        EXPECT_EQ(app.settings.get_selected_theme(), 3);
        EXPECT_FALSE(app.settings.get_click_to_translate());
        EXPECT_FALSE(app.cells.click_to_translate_enabled->load());
        EXPECT_EQ(app.cells.overlay_width->load(), 640u);
        app.settings.inner().quit_requested.call();
    };
    const std::string errors = run_app_capturing_errors(options);
    ASSERT_TRUE(ran);
    EXPECT_EQ(count_of(errors, "failed to load portable settings: "), 1u) << errors;
    Result<AppSettings> saved = AppSettings::load(folder.file());
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_FALSE(saved->click_to_translate_enabled);
    EXPECT_EQ(saved->theme_index, 3);
    EXPECT_EQ(saved->overlay_width, 640.0f);
    EXPECT_EQ(folder.names().size(), 1u) << "nothing is kept aside";
}

// Protected by the real data protection, then damaged, as a blob made for another user or PC reads here.
class DamagingProtector final : public KeyProtector {
public:
    Result<std::string> protect(std::string_view secret) const override
    {
        Result<std::string> sealed = current_user_key_protector().protect(secret);
        // Byte 8 lies in the provider's id, which every implementation checks (Wine's checks no MAC).
        if (sealed && sealed->size() > 8)
            (*sealed)[8] ^= 0x5a;
        return sealed;
    }
    std::optional<std::string> unprotect(std::string_view) const override { return std::nullopt; }
};

TEST(RunAppSettings, AStoredKeyThatCannotBeReadGivesOneLineAndOutlivesTheRunsSaves)
{
    TempFolder folder(L"vexilo-run-app-settings-");
    Result<std::string> stored = encode_stored_key("sk-from-another-pc-0123456789abcdef", DamagingProtector());
    ASSERT_TRUE(stored) << stored.error().to_string();
    const std::string key_line = "  \"ai_api_key\": \"" + *stored + "\",\n";
    write_bytes(folder.file(), "{\n" + key_line + "  \"overlay_width\": 500\n}\n");

    RunAppOptions options = offline_options(folder);
    options.on_running = [&](const RunningApp& app) {
        EXPECT_EQ(app.settings.get_ai_api_key_text(), default_ai_api_key());
        move_panel_width_slider(app.settings, 640.0f);
        move_panel_width_slider(app.settings, 650.0f);
        app.settings.inner().quit_requested.call();
    };
    const std::string errors = run_app_capturing_errors(options);
    EXPECT_EQ(errors,
              "the stored AI API key cannot be read by this Windows user on this PC; the settings file keeps it "
              "until a new key is entered\n");
    const std::string bytes = read_bytes(folder.file());
    EXPECT_NE(bytes.find("\n" + key_line), std::string::npos) << bytes;
    EXPECT_EQ(AppSettings::load(folder.file()).value().overlay_width, 650.0f);
}

} // namespace
} // namespace vexilo
