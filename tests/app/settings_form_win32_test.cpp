// The writer of the run's settings file under Wine: what a failed save tells the user.

#include "src/app/settings_form/settings_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

} // namespace
} // namespace vexilo
