// The writer of the run's settings file under Wine: what a failed save tells the user, and what it tells of
// a file it kept aside.

#include "src/app/settings_form/settings_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "src/settings/settings_file_calls_win32.h"
#include "tests/support/temp_folder_win32.h"

namespace vexilo {
namespace {

using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

TEST(SettingsFileWriterWin32, ReadOnlyFileIsToldOnceWhileItStaysReadOnly)
{
    TempFolder folder;
    write_bytes(folder.file(), "{}");
    const auto file = std::make_shared<SettingsFile>(folder.file());
    (void)file->load();
    const SettingsFileWriter file_writer = settings_file_writer(file);
    AppSettings settings = AppSettings::defaults();
    settings.overlay_width = 600;
    const auto write = [&](const AppSettings& values) {
        return file_writer(SettingsSave { values, { SettingId::overlay_width }, {} });
    };
    const auto set_read_only = [&](bool on) {
        return SetFileAttributesW(folder.file().c_str(), on ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) != 0;
    };

    ASSERT_TRUE(set_read_only(true));
    const Status first = write(settings);
    ASSERT_FALSE(first);
    EXPECT_NE(first.error().to_string().find("the file is read-only"), std::string::npos) << first.error().to_string();
    settings.overlay_width = 610;
    EXPECT_TRUE(write(settings)) << "told already";
    EXPECT_TRUE(write(settings)) << "told already";
    EXPECT_TRUE(file->save_owed());
    EXPECT_EQ(read_bytes(folder.file()), "{}");

    // Writable again, the save goes through; read-only once more, it is told again.
    ASSERT_TRUE(set_read_only(false));
    ASSERT_TRUE(write(settings));
    EXPECT_FALSE(file->save_owed());
    ASSERT_TRUE(set_read_only(true));
    EXPECT_FALSE(write(settings));
    EXPECT_TRUE(write(settings));
    ASSERT_TRUE(set_read_only(false));
    EXPECT_EQ(AppSettings::load(folder.file()).value().overlay_width, 610.0f);
}

TEST(SettingsFileWriterWin32, AFileKeptAsideIsSaidToBeReplacedOnlyOnceItWas)
{
    struct Case {
        const char* name;
        std::optional<DWORD> refuse_replace; // the replace fails with this
        bool names_taken;                    // every name the file could be kept under holds another file
        std::string line_ends;
        std::string failure_starts; // empty: the save goes through
    };
    const Case cases[] = {
        { "the save goes through", std::nullopt, false,
          "settings.json.bad and replaced by the settings the program shows\n", "" },
        { "the replace is refused", ERROR_ACCESS_DENIED, false,
          "settings.json.bad before the next save that goes through replaces it\n", "failed to write " },
        { "no name is free to keep it under", std::nullopt, true, "failed to keep ", "failed to keep " },
    };
    const std::string broken = "{ \"theme_index\": 3,";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        write_bytes(folder.file(), "{}");
        if (c.names_taken)
            for (const std::filesystem::path& name : unreadable_file_names(folder.file()))
                write_bytes(name, "another file");
        std::string told_before_the_replace;
        auto calls = std::make_shared<SettingsFileCalls>(system_settings_file_calls());
        calls->replace = [&](const wchar_t* from, const wchar_t* to) -> BOOL {
            told_before_the_replace += ::testing::internal::GetCapturedStderr();
            ::testing::internal::CaptureStderr();
            if (c.refuse_replace) {
                SetLastError(*c.refuse_replace);
                return FALSE;
            }
            return system_settings_file_calls().replace(from, to);
        };
        const auto file = std::make_shared<SettingsFile>(folder.file(), calls);
        ASSERT_FALSE(file->load().failure);
        write_bytes(folder.file(), broken);

        ::testing::internal::CaptureStderr();
        const Status saved = settings_file_writer(file)(SettingsSave { AppSettings::defaults(), {}, {} });
        const std::string told = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(told_before_the_replace, "");
        EXPECT_TRUE(told.starts_with("failed to load portable settings: failed to parse ")) << told;
        EXPECT_EQ(told.find('\n'), told.size() - 1) << "one line: " << told;
        if (c.names_taken) {
            EXPECT_NE(told.find("; no change is saved while it cannot be kept aside: " + c.line_ends),
                      std::string::npos)
                << told;
        } else {
            EXPECT_TRUE(told.ends_with(c.line_ends)) << told;
        }
        if (c.failure_starts.empty()) {
            EXPECT_TRUE(saved) << saved.error().to_string();
            EXPECT_EQ(AppSettings::load(folder.file()).value(), AppSettings::defaults());
        } else {
            ASSERT_FALSE(saved);
            EXPECT_TRUE(saved.error().to_string().starts_with(c.failure_starts)) << saved.error().to_string();
            EXPECT_EQ(read_bytes(folder.file()), broken);
        }
    }
}

} // namespace
} // namespace vexilo
