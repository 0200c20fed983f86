#include "src/settings/app_settings.h"
#include "src/settings/key_protection.h"
#include "src/settings/settings_json.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "src/base/utf.h"
#include "tests/support/temp_folder_win32.h"

namespace vexilo {
namespace {

namespace fs = std::filesystem;

using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

std::string shown(const fs::path& path) { return from_wide(path.native()); }

TEST(KeyProtection, CurrentUserRoundTrip)
{
    const KeyProtector& protector = current_user_key_protector();
    const std::string key = "sk-0123456789abcdefghijklmnopqrstuv\u00e9";
    Result<std::string> sealed = protector.protect(key);
    ASSERT_TRUE(sealed) << sealed.error().to_string();
    EXPECT_EQ(sealed->find(key), std::string::npos);
    EXPECT_EQ(protector.unprotect(*sealed), key);

    EXPECT_EQ(protector.unprotect("not protected bytes"), std::nullopt);
}

TEST(SettingsFile, PathIsBesideTheExecutable)
{
    wchar_t exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    Result<fs::path> path = settings_file_path();
    ASSERT_TRUE(path) << path.error().to_string();
    EXPECT_EQ(*path, fs::path(exe).parent_path() / L"settings.json");
    EXPECT_TRUE(shown(*path).ends_with("\\settings.json")) << shown(*path);
}

TEST(SettingsFile, MissingFileGivesDefaultsAndCreatesNothing)
{
    TempFolder folder;
    Result<AppSettings> settings = AppSettings::load(folder.file());
    ASSERT_TRUE(settings) << settings.error().to_string();
    EXPECT_EQ(*settings, AppSettings::defaults());
    EXPECT_TRUE(folder.names().empty());
}

TEST(SettingsFile, SaveWritesTheFileAndLoadReadsItBack)
{
    TempFolder folder;
    AppSettings settings = AppSettings::defaults();
    settings.overlay_width = 600;
    settings.ai_base_url = "https://example.test/v1";
    settings.ai_api_key = "sk-secret-key";
    settings.settings_test_text = "Bonjour \u00e0 tous";
    ASSERT_TRUE(settings.save(folder.file()));

    const std::string bytes = read_bytes(folder.file());
    EXPECT_EQ(bytes.find("sk-secret-key"), std::string::npos) << "the key is stored in clear";
    EXPECT_NE(bytes.find("\n  \"ai_api_key\": \"dpapi:"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\"settings_test_text\": \"Bonjour \u00e0 tous\"\n}\n"), std::string::npos) << bytes;

    // Apart from the protected key, the bytes are those of the serializer.
    AppSettings without_key = settings;
    without_key.ai_api_key.clear();
    const std::string key_line_start = "  \"ai_api_key\": \"";
    const std::size_t from = bytes.find(key_line_start) + key_line_start.size();
    std::string bytes_without_key = bytes;
    bytes_without_key.erase(from, bytes.find('"', from) - from);
    EXPECT_EQ(bytes_without_key, *serialize_settings(without_key, current_user_key_protector()));

    Result<AppSettings> loaded = AppSettings::load(folder.file());
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(*loaded, settings);
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });

    // Saving again replaces the file whole.
    settings.overlay_enabled = false;
    ASSERT_TRUE(settings.save(folder.file()));
    EXPECT_EQ(AppSettings::load(folder.file()).value(), settings);
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });
}

TEST(SettingsFile, PlainKeyIsAcceptedAndSavedProtected)
{
    TempFolder folder;
    write_bytes(folder.file(), R"({"ai_base_url": "https://example.test/v1", "ai_api_key": "plain-key"})");
    AppSettings settings = AppSettings::load(folder.file()).value();
    EXPECT_EQ(settings.ai_api_key, "plain-key");
    ASSERT_TRUE(settings.save(folder.file()));
    EXPECT_EQ(read_bytes(folder.file()).find("plain-key"), std::string::npos);
    EXPECT_EQ(AppSettings::load(folder.file()).value().ai_api_key, "plain-key");
}

TEST(SettingsFile, LoadMigratesAndFillsBlankAiFields)
{
    TempFolder folder;
    write_bytes(folder.file(),
                R"({"mouse_text_anchor_enabled": true, "ai_base_url": "   ", "ai_api_key": "dpapi:AAAA"})");
    AppSettings expected = AppSettings::defaults();
    expected.mouse_text_anchor_enabled = true;
    expected.selected_text_follow_mouse_enabled = true;
    expected.clicked_text_follow_mouse_enabled = true;
    Result<AppSettings> loaded = AppSettings::load(folder.file());
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(*loaded, expected);

    ASSERT_TRUE(loaded->save(folder.file()));
    const std::string bytes = read_bytes(folder.file());
    EXPECT_EQ(bytes.find("mouse_text_anchor_enabled"), std::string::npos);
    EXPECT_NE(bytes.find("\"selected_text_follow_mouse_enabled\": true,"), std::string::npos);
    EXPECT_NE(bytes.find("\"clicked_text_follow_mouse_enabled\": true,"), std::string::npos);
}

TEST(SettingsFile, LoadFailuresNameTheFile)
{
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& file);
        std::string expected_start; // after the path
    };
    const Case cases[] = {
        { "a folder of that name", [](const fs::path& file) { fs::create_directory(file); }, ": " },
        { "bytes that are not UTF-8",
          [](const fs::path& file) { write_bytes(file, "{\"settings_test_text\": \"\xff\"}"); },
          ": the file is not valid UTF-8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.prepare(folder.file());
        Result<AppSettings> loaded = AppSettings::load(folder.file());
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(loaded.error().to_string().starts_with("failed to read " + shown(folder.file()) + c.expected_start))
            << loaded.error().to_string();
    }

    TempFolder folder;
    write_bytes(folder.file(), "{\n  \"overlay_line_limit\": 2.5\n}\n");
    const std::string before = read_bytes(folder.file());
    Result<AppSettings> loaded = AppSettings::load(folder.file());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().to_string(),
              "failed to parse " + shown(folder.file()) +
                  ": parse error at line 2, column 27: invalid value for \"overlay_line_limit\": expected a 32-bit "
                  "integer, found 2.5");
    EXPECT_EQ(read_bytes(folder.file()), before);
}

TEST(SettingsFile, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    const std::string old_bytes = "{\"overlay_enabled\": false}\n";
    write_bytes(folder.file(), old_bytes);

    // Another program holds the file open without letting it be replaced.
    HANDLE holder = CreateFileW(folder.file().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const Status saved = AppSettings::defaults().save(folder.file());
    CloseHandle(holder);

    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().to_string().starts_with("failed to write " + shown(folder.file()) + ": "))
        << saved.error().to_string();
    EXPECT_TRUE(saved.error().code().has_value());
    EXPECT_EQ(read_bytes(folder.file()), old_bytes);
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });
}

TEST(SettingsFile, SaveIntoAMissingFolderFails)
{
    TempFolder folder;
    const fs::path file = folder.path() / L"missing" / L"settings.json";
    const Status saved = AppSettings::defaults().save(file);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().to_string().starts_with("failed to write " + shown(file) + ": "));
    EXPECT_TRUE(folder.names().empty());
}

TEST(SettingsFile, UnserializableRecordWritesNothing)
{
    TempFolder folder;
    write_bytes(folder.file(), "{}");
    AppSettings settings = AppSettings::defaults();
    settings.panel_radius = std::numeric_limits<float>::infinity();
    const Status saved = settings.save(folder.file());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().to_string(), "failed to serialize settings: panel_radius is not a finite number");
    EXPECT_EQ(read_bytes(folder.file()), "{}");
}

} // namespace
} // namespace vexilo
