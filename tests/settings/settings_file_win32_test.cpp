#include "src/settings/app_settings.h"
#include "src/settings/key_protection.h"
#include "src/settings/setting_set.h"
#include "src/settings/settings_file.h"
#include "src/settings/settings_file_calls_win32.h"
#include "src/settings/settings_json.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/owners.h"
#include "src/base/system_error.h"
#include "src/base/utf.h"
#include "tests/support/temp_folder_win32.h"

namespace vexilo {
namespace {

namespace fs = std::filesystem;

using testing::hold_file;
using testing::hold_file_unshared;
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
                  "integer, found a number with a fraction or an exponent");
    EXPECT_EQ(read_bytes(folder.file()), before);
}

TEST(SettingsFile, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    const std::string old_bytes = "{\"overlay_enabled\": false}\n";
    write_bytes(folder.file(), old_bytes);

    // Another program holds the file open without letting it be replaced.
    platform::UniqueFile holder = hold_file(folder.file());
    ASSERT_TRUE(holder);
    const Status saved = AppSettings::defaults().save(folder.file());
    holder.reset();

    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().to_string().starts_with("failed to write " + shown(folder.file()) + ": "))
        << saved.error().to_string();
    EXPECT_TRUE(saved.error().code().has_value());
    EXPECT_EQ(read_bytes(folder.file()), old_bytes);
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });
}

TEST(SettingsFile, SaveOverAFileAReaderHoldsForAMomentGoesThroughOnceItIsClosed)
{
    TempFolder folder;
    write_bytes(folder.file(), "{}");

    // A reader that shares everything, as a scanner or a polling test does: while its handle is open the
    // file cannot be replaced, and it closes the handle 100 ms into the save.
    platform::UniqueFile reader(CreateFileW(folder.file().c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);
    std::thread closer([reader = std::move(reader)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reader.reset();
    });
    AppSettings settings = AppSettings::defaults();
    settings.overlay_width = 600;
    const Status saved = settings.save(folder.file());
    closer.join();

    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(AppSettings::load(folder.file()).value(), settings);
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

// ---- SettingsFile: what a save must not destroy -----------------------------------------------------------

std::vector<std::wstring> sorted_names(const TempFolder& folder)
{
    std::vector<std::wstring> names = folder.names();
    std::sort(names.begin(), names.end());
    return names;
}

fs::path beside(const fs::path& file, const wchar_t* suffix)
{
    fs::path name = file;
    name += suffix;
    return name;
}

AppSettings edited()
{
    AppSettings settings = AppSettings::defaults();
    settings.overlay_width = 600;
    return settings;
}

TEST(SettingsFileKeeping, FileThatFailsToLoadIsKeptAsBadByTheFirstSaveAndOnlyThen)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string cause; // the start of the failure after "failed to ... <path>"
    };
    const Case cases[] = {
        { "malformed", "{ \"theme_index\": 16, \"overlay_enabled\": tru", "failed to parse " },
        { "not UTF-8", "{\"settings_test_text\": \"\xff\"}", "failed to read " },
        { "byte-order mark", "\xEF\xBB\xBF{}", "failed to parse " },
        { "larger than the limit", std::string(settings_file_size_limit - 1, ' ') + "{}", "failed to read " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        write_bytes(folder.file(), c.bytes);
        SettingsFile file(folder.file());
        SettingsLoad load = file.load();
        ASSERT_TRUE(load.failure);
        EXPECT_TRUE(load.failure->to_string().starts_with(c.cause + shown(folder.file()) + ": "))
            << load.failure->to_string();
        EXPECT_EQ(load.settings, AppSettings::defaults());
        ASSERT_TRUE(load.keep_as && *load.keep_as);
        EXPECT_EQ(**load.keep_as, beside(folder.file(), L".bad"));
        const std::vector<std::string> report = settings_load_report(load);
        ASSERT_EQ(report.size(), 1u);
        EXPECT_TRUE(report[0].ends_with("; it is kept as " + shown(beside(folder.file(), L".bad")) +
                                        " before the first change replaces it"))
            << report[0];
        // The load alone writes nothing.
        EXPECT_EQ(read_bytes(folder.file()), c.bytes);
        EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });

        ASSERT_TRUE(file.save(edited()));
        EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), c.bytes);
        EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());

        // Later saves leave the kept file alone.
        AppSettings later = edited();
        later.overlay_enabled = false;
        ASSERT_TRUE(file.save(later));
        EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), c.bytes);
        EXPECT_EQ(AppSettings::load(folder.file()).value(), later);
        EXPECT_EQ(sorted_names(folder), (std::vector<std::wstring> { L"settings.json", L"settings.json.bad" }));
    }
}

TEST(SettingsFileKeeping, EarlierBadFileWithOtherBytesIsNeverOverwrittenAndOneWithTheSameBytesIsReused)
{
    const std::string corrupt = "{ \"overlay_width\": 600,";
    {
        TempFolder folder;
        write_bytes(folder.file(), corrupt);
        write_bytes(beside(folder.file(), L".bad"), "an earlier file");
        SettingsFile file(folder.file());
        SettingsLoad load = file.load();
        ASSERT_TRUE(load.keep_as && *load.keep_as);
        EXPECT_EQ(**load.keep_as, beside(folder.file(), L".bad.1"));
        ASSERT_TRUE(file.save(edited()));
        EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), "an earlier file");
        EXPECT_EQ(read_bytes(beside(folder.file(), L".bad.1")), corrupt);
    }
    {
        // Kept by an earlier run whose save then failed: nothing new.
        TempFolder folder;
        write_bytes(folder.file(), corrupt);
        write_bytes(beside(folder.file(), L".bad"), corrupt);
        SettingsFile file(folder.file());
        SettingsLoad load = file.load();
        ASSERT_TRUE(load.keep_as && *load.keep_as);
        EXPECT_EQ(**load.keep_as, beside(folder.file(), L".bad"));
        ASSERT_TRUE(file.save(edited()));
        EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), corrupt);
        EXPECT_EQ(sorted_names(folder), (std::vector<std::wstring> { L"settings.json", L"settings.json.bad" }));
    }
}

TEST(SettingsFileKeeping, WithEveryNameTakenNothingIsSavedUntilOneIsFree)
{
    TempFolder folder;
    const std::string corrupt = "[1,";
    write_bytes(folder.file(), corrupt);
    const std::vector<fs::path> names = unreadable_file_names(folder.file());
    for (const fs::path& name : names)
        write_bytes(name, "earlier " + shown(name));
    SettingsFile file(folder.file());
    SettingsLoad load = file.load();
    ASSERT_TRUE(load.keep_as);
    ASSERT_FALSE(*load.keep_as);
    const std::string cause = "failed to keep " + shown(folder.file()) + ": every name from " + shown(names.front()) +
        " to " + shown(names.back()) + " holds another file";
    EXPECT_EQ(load.keep_as->error().to_string(), cause);

    const Status refused = file.save(edited());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), cause);
    EXPECT_TRUE(file.save_owed());
    EXPECT_EQ(read_bytes(folder.file()), corrupt);
    EXPECT_EQ(folder.names().size(), 11u) << "no temporary file is left";

    fs::remove(names[5]);
    ASSERT_TRUE(file.save(edited()));
    EXPECT_FALSE(file.save_owed());
    EXPECT_EQ(read_bytes(names[5]), corrupt);
    EXPECT_EQ(read_bytes(names[4]), "earlier " + shown(names[4]));
    EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());
}

TEST(SettingsFileKeeping, HeldFileStaysUntilASaveGoesThroughAndIsKeptOnce)
{
    TempFolder folder;
    const std::string corrupt = "{";
    write_bytes(folder.file(), corrupt);
    SettingsFile file(folder.file());
    ASSERT_TRUE(file.load().failure);

    // Another program holds the file open without sharing it for deletion: it cannot be replaced.
    platform::UniqueFile holder = hold_file(folder.file());
    ASSERT_TRUE(holder);
    ASSERT_FALSE(file.save(edited()));
    ASSERT_FALSE(file.save(edited()));
    holder.reset();
    EXPECT_TRUE(file.save_owed());
    EXPECT_EQ(read_bytes(folder.file()), corrupt);

    ASSERT_TRUE(file.save(edited()));
    EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), corrupt);
    EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());
    EXPECT_EQ(sorted_names(folder), (std::vector<std::wstring> { L"settings.json", L"settings.json.bad" }));
}

TEST(SettingsFileKeeping, MissingFileAndGoodFileKeepNothing)
{
    TempFolder folder;
    SettingsFile file(folder.file());
    SettingsLoad load = file.load();
    EXPECT_FALSE(load.failure);
    EXPECT_FALSE(load.keep_as);
    EXPECT_TRUE(settings_load_report(load).empty());
    EXPECT_TRUE(folder.names().empty());
    ASSERT_TRUE(file.save(edited()));

    SettingsFile again(folder.file());
    load = again.load();
    EXPECT_FALSE(load.failure);
    EXPECT_EQ(load.settings, edited());
    ASSERT_TRUE(again.save(AppSettings::defaults()));
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });
}

TEST(SettingsFileSize, ExactlyTheLimitLoadsOneByteMoreAndAHugeFileFailWithoutBeingRead)
{
    TempFolder folder;
    write_bytes(folder.file(), std::string(settings_file_size_limit - 2, ' ') + "{}");
    Result<AppSettings> loaded = AppSettings::load(folder.file());
    ASSERT_TRUE(loaded) << loaded.error().to_string();

    write_bytes(folder.file(), std::string(settings_file_size_limit - 1, ' ') + "{}");
    loaded = AppSettings::load(folder.file());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().to_string(),
              "failed to read " + shown(folder.file()) + ": the file is larger than 1 MiB (1048577 bytes)");

    // 6 GiB, sparse: reading it whole would end the program.
    {
        platform::UniqueFile huge(CreateFileW(folder.file().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(huge);
        LARGE_INTEGER size {};
        size.QuadPart = 6LL << 30;
        ASSERT_TRUE(SetFilePointerEx(huge.get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(huge.get()));
    }
    const auto started = std::chrono::steady_clock::now();
    SettingsFile file(folder.file());
    SettingsLoad load = file.load();
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(load.failure);
    EXPECT_EQ(load.failure->to_string(),
              "failed to read " + shown(folder.file()) + ": the file is larger than 1 MiB (6442450944 bytes)");
    EXPECT_LT(took, std::chrono::seconds(5)) << "the file was read";
}

// The real data protection, with the protected bytes damaged before they are stored, as a blob made for
// another user or PC reads here.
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

// The stored text of the file's API key.
std::string stored_key_of(const fs::path& file)
{
    const std::string bytes = read_bytes(file);
    const std::string start = "\n  \"ai_api_key\": \"";
    const std::size_t from = bytes.find(start);
    if (from == std::string::npos)
        return "<no key>";
    const std::size_t value = from + start.size();
    return bytes.substr(value, bytes.find('"', value) - value);
}

TEST(SettingsFileKey, StoredKeyThatCannotBeDecryptedIsKeptUntilAKeyIsEntered)
{
    TempFolder folder;
    const std::string secret = "sk-0123456789abcdefghijklmnopqrstuv";
    Result<std::string> damaged = encode_stored_key(secret, DamagingProtector());
    ASSERT_TRUE(damaged) << damaged.error().to_string();
    ASSERT_EQ(decode_stored_key(*damaged, current_user_key_protector()), "") << "the damage went unnoticed";
    write_bytes(folder.file(), "{\"overlay_enabled\": false, \"ai_api_key\": \"" + *damaged + "\"}");

    SettingsFile file(folder.file());
    SettingsLoad load = file.load();
    EXPECT_FALSE(load.failure);
    EXPECT_TRUE(load.stored_key_unreadable);
    EXPECT_FALSE(load.settings.overlay_enabled);
    EXPECT_EQ(load.settings.ai_api_key, default_ai_api_key());
    const std::vector<std::string> report = settings_load_report(load);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].find(damaged->substr(6, 8)), std::string::npos) << report[0];

    // Other changes, and a key field left blank, keep the stored key byte for byte.
    AppSettings settings = load.settings;
    settings.overlay_width = 600;
    ASSERT_TRUE(file.save(settings));
    EXPECT_EQ(stored_key_of(folder.file()), *damaged);
    EXPECT_EQ(AppSettings::load(folder.file()).value().overlay_width, 600.0f);
    settings.ai_api_key = "";
    ASSERT_TRUE(file.save(settings));
    EXPECT_EQ(stored_key_of(folder.file()), *damaged);

    // A key entered but not saved leaves it too.
    settings.ai_api_key = "sk-entered";
    {
        platform::UniqueFile holder = hold_file(folder.file());
        ASSERT_TRUE(holder);
        ASSERT_FALSE(file.save(settings));
    }
    EXPECT_TRUE(file.save_owed());
    EXPECT_EQ(stored_key_of(folder.file()), *damaged);

    // Saved, the entered key replaces it for good: clearing the field afterwards does not bring it back.
    ASSERT_TRUE(file.save(settings));
    EXPECT_FALSE(file.save_owed());
    EXPECT_EQ(AppSettings::load(folder.file()).value().ai_api_key, "sk-entered");
    settings.ai_api_key = "";
    ASSERT_TRUE(file.save(settings));
    EXPECT_EQ(stored_key_of(folder.file()), "");
}

TEST(SettingsFileKey, ReadableKeyIsProtectedAfreshAndReportsNothing)
{
    TempFolder folder;
    AppSettings settings = AppSettings::defaults();
    settings.ai_base_url = "https://example.test/v1";
    settings.ai_api_key = "sk-readable";
    ASSERT_TRUE(settings.save(folder.file()));

    SettingsFile file(folder.file());
    SettingsLoad load = file.load();
    EXPECT_FALSE(load.stored_key_unreadable);
    EXPECT_TRUE(settings_load_report(load).empty());
    EXPECT_EQ(load.settings.ai_api_key, "sk-readable");
    load.settings.ai_api_key = "";
    ASSERT_TRUE(file.save(load.settings));
    EXPECT_EQ(stored_key_of(folder.file()), "") << "a readable key the user cleared is cleared";
}

TEST(SettingsFileSave, FailedSaveIsOwedUntilOneSucceeds)
{
    TempFolder folder;
    SettingsFile file(folder.file());
    (void)file.load();
    EXPECT_FALSE(file.save_owed());
    ASSERT_TRUE(file.save(AppSettings::defaults()));
    {
        platform::UniqueFile holder = hold_file(folder.file());
        ASSERT_TRUE(holder);
        const Status saved = file.save(edited());
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.error().to_string().starts_with("failed to write " + shown(folder.file()) + ": "));
    }
    EXPECT_TRUE(file.save_owed());
    ASSERT_TRUE(file.save(edited()));
    EXPECT_FALSE(file.save_owed());

    SettingsFile nowhere(std::unexpected(Error("failed to resolve current executable path")));
    const Status saved = nowhere.save(edited());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().to_string(), "failed to resolve current executable path");
    EXPECT_TRUE(nowhere.save_owed());
    EXPECT_EQ(nowhere.load().failure, Error("failed to resolve current executable path"));
}

// ---- SettingsFile at the edges of the file system -------------------------------------------------------

// The system's calls, counted, with a way to fail the attribute query or the replace, and pauses that
// wait for nothing but run the test's hook: a test moves another program's handle on at a pause, so the
// outcome does not depend on timing.
struct CountedCalls {
    int attribute_queries = 0;
    int opens = 0;
    int replaces = 0;
    int pauses = 0;
    // An error code for an attribute query of the path, or nothing for the system's answer.
    std::function<std::optional<DWORD>(int query)> fail_attributes;
    std::optional<DWORD> fail_replace;
    // A holder that shares reading: while set, a replace is refused and the probe finds the file held.
    bool held = false;
    std::function<void(int pause)> on_pause;

    std::shared_ptr<const SettingsFileCalls> calls()
    {
        const SettingsFileCalls& system = system_settings_file_calls();
        auto calls = std::make_shared<SettingsFileCalls>();
        calls->get_attributes = [this, &system](const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA* data) -> BOOL {
            if (fail_attributes)
                if (const std::optional<DWORD> code = fail_attributes(++attribute_queries)) {
                    SetLastError(*code);
                    return FALSE;
                }
            return system.get_attributes(path, data);
        };
        calls->open_existing = [this, &system](const wchar_t* path, DWORD access, DWORD share) {
            ++opens;
            if (held && share == 0) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE;
            }
            return system.open_existing(path, access, share);
        };
        calls->replace = [this, &system](const wchar_t* from, const wchar_t* to) -> BOOL {
            ++replaces;
            if (fail_replace || held) {
                SetLastError(held ? ERROR_SHARING_VIOLATION : *fail_replace);
                return FALSE;
            }
            return system.replace(from, to);
        };
        calls->pause = [this](DWORD) {
            ++pauses;
            if (on_pause)
                on_pause(pauses);
        };
        return calls;
    }
};

// Sets the file's read-only attribute, and clears it again when it goes (the folder is removed then).
class ReadOnly {
public:
    explicit ReadOnly(fs::path file) : m_file(std::move(file))
    {
        m_set = SetFileAttributesW(m_file.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
    }
    ~ReadOnly() { clear(); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    bool set() const { return m_set; }
    void clear()
    {
        if (m_set)
            SetFileAttributesW(m_file.c_str(), FILE_ATTRIBUTE_NORMAL);
        m_set = false;
    }

private:
    fs::path m_file;
    bool m_set = false;
};

TEST(SettingsFileEdges, ReadOnlyFileFailsEachSaveAtOnceAndTheSaveStaysOwed)
{
    TempFolder folder;
    const std::string before = "{\"overlay_width\": 500}";
    write_bytes(folder.file(), before);
    ReadOnly read_only(folder.file());
    ASSERT_TRUE(read_only.set());
    CountedCalls counted;
    SettingsFile file(folder.file(), counted.calls());
    ASSERT_FALSE(file.load().failure);

    const Status first = file.save(edited());
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().to_string(),
              "failed to write " + shown(folder.file()) +
                  ": the file is read-only (changes are saved once its read-only attribute is cleared)");
    EXPECT_EQ(counted.replaces, 0) << "nothing waits for a read-only file";
    EXPECT_EQ(counted.pauses, 0);
    EXPECT_TRUE(file.save_owed());
    EXPECT_FALSE(file.save_failure_repeats()) << "the first failure is news";

    const Status second = file.save(edited());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), first.error());
    EXPECT_TRUE(file.save_failure_repeats());
    EXPECT_EQ(counted.pauses, 0);
    EXPECT_EQ(read_bytes(folder.file()), before);
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" }) << "no temporary file is left";

    read_only.clear();
    ASSERT_TRUE(file.save(edited()));
    EXPECT_FALSE(file.save_owed());
    EXPECT_FALSE(file.save_failure_repeats());
    EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());
}

TEST(SettingsFileEdges, ReplaceRefusedWhileNoProgramHoldsTheFileIsTriedOnceMoreAtOnce)
{
    // Denied by the file's permissions, say: Wine cannot deny a replace that way, so the seam does.
    TempFolder folder;
    const std::string before = "{}";
    write_bytes(folder.file(), before);
    CountedCalls counted;
    counted.fail_replace = ERROR_ACCESS_DENIED;
    SettingsFile file(folder.file(), counted.calls());
    (void)file.load();

    const Status saved = file.save(edited());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().to_string(),
              win32_error("failed to write " + shown(folder.file()), ERROR_ACCESS_DENIED).to_string());
    EXPECT_EQ(counted.replaces, 2);
    EXPECT_EQ(counted.pauses, 0);
    EXPECT_FALSE(file.save_failure_repeats());
    ASSERT_FALSE(file.save(edited()));
    EXPECT_TRUE(file.save_failure_repeats());
    EXPECT_TRUE(file.save_owed());
    EXPECT_EQ(read_bytes(folder.file()), before);
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });
}

TEST(SettingsFileEdges, HeldFileIsStillWaitedForAndItsFailuresAreNeverRepeats)
{
    TempFolder folder;
    write_bytes(folder.file(), "{}");
    CountedCalls counted;
    SettingsFile file(folder.file(), counted.calls());
    (void)file.load();
    platform::UniqueFile holder = hold_file(folder.file());
    ASSERT_TRUE(holder);

    // Held throughout: each save waits its while and fails as a passing failure, told every time.
    ASSERT_FALSE(file.save(edited()));
    EXPECT_GT(counted.pauses, 2);
    ASSERT_FALSE(file.save(edited()));
    EXPECT_FALSE(file.save_failure_repeats());

    // Let go at the third pause of a save: that save goes through.
    counted.pauses = 0;
    counted.replaces = 0;
    counted.on_pause = [&](int pause) {
        if (pause == 3)
            holder.reset();
    };
    ASSERT_TRUE(file.save(edited()));
    EXPECT_EQ(counted.replaces, 4);
    EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());
}

TEST(SettingsFileEdges, OnlyAMissingFileOrFolderMeansNoFile)
{
    // A share or a USB stick gone for a moment: Wine cannot make the query fail for a file that is
    // there, so the seam fails the first query of the load.
    struct Case {
        DWORD code;
        bool is_load_error;
    };
    const Case cases[] = {
        { ERROR_FILE_NOT_FOUND, false }, { ERROR_PATH_NOT_FOUND, false }, { ERROR_BAD_NETPATH, true },
        { ERROR_NOT_READY, true },       { ERROR_ACCESS_DENIED, true },
    };
    const std::string before = "{\"overlay_width\": 500}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TempFolder folder;
        write_bytes(folder.file(), before);
        CountedCalls counted;
        counted.fail_attributes = [&](int query) { return query == 1 ? std::optional<DWORD>(c.code) : std::nullopt; };
        SettingsFile file(folder.file(), counted.calls());
        SettingsLoad load = file.load();
        EXPECT_EQ(load.settings, AppSettings::defaults());
        if (!c.is_load_error) {
            EXPECT_FALSE(load.failure);
            continue;
        }
        ASSERT_TRUE(load.failure);
        EXPECT_EQ(*load.failure, win32_error("failed to read " + shown(folder.file()), c.code));
        ASSERT_TRUE(load.keep_as && *load.keep_as);
        EXPECT_EQ(**load.keep_as, beside(folder.file(), L".bad"));

        // The first save keeps the file before it replaces it.
        ASSERT_TRUE(file.save(edited()));
        EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), before);
        EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());
    }
}

TEST(SettingsFileEdges, FileThatStaysOutOfReachIsNotReplacedUntilItCanBeKept)
{
    TempFolder folder;
    const std::string before = "{\"overlay_width\": 500}";
    write_bytes(folder.file(), before);
    CountedCalls counted;
    bool reachable = false;
    counted.fail_attributes = [&](int) { return reachable ? std::nullopt : std::optional<DWORD>(ERROR_BAD_NETPATH); };
    SettingsFile file(folder.file(), counted.calls());
    ASSERT_TRUE(file.load().failure);

    const Status refused = file.save(edited());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), win32_error("failed to keep " + shown(folder.file()), ERROR_BAD_NETPATH));
    EXPECT_TRUE(file.save_owed());
    EXPECT_EQ(read_bytes(folder.file()), before);

    reachable = true;
    ASSERT_TRUE(file.save(edited()));
    EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), before);
    EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());
}

TEST(SettingsFileEdges, FileHeldForAMomentAtStartIsReadOnceItIsLetGo)
{
    TempFolder folder;
    write_bytes(folder.file(), "{\"overlay_width\": 600}");
    platform::UniqueFile writer = hold_file_unshared(folder.file());
    ASSERT_TRUE(writer);
    CountedCalls counted;
    counted.on_pause = [&](int pause) {
        if (pause == 2)
            writer.reset();
    };
    SettingsFile file(folder.file(), counted.calls());
    SettingsLoad load = file.load();
    ASSERT_FALSE(load.failure) << load.failure->to_string();
    EXPECT_EQ(load.settings, edited());
    EXPECT_EQ(counted.pauses, 2);
    EXPECT_FALSE(load.keep_as);
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });
}

TEST(SettingsFileEdges, FileHeldThroughoutTheStartIsALoadErrorAndIsKept)
{
    TempFolder folder;
    const std::string before = "{\"overlay_width\": 500}";
    write_bytes(folder.file(), before);
    platform::UniqueFile writer = hold_file_unshared(folder.file());
    ASSERT_TRUE(writer);
    CountedCalls counted;
    SettingsFile file(folder.file(), counted.calls());
    SettingsLoad load = file.load();
    EXPECT_EQ(counted.pauses, held_file_attempts - 1);
    ASSERT_TRUE(load.failure);
    EXPECT_EQ(*load.failure, win32_error("failed to read " + shown(folder.file()), ERROR_SHARING_VIOLATION));
    EXPECT_EQ(load.settings, AppSettings::defaults());
    ASSERT_TRUE(load.keep_as && *load.keep_as);
    EXPECT_EQ(**load.keep_as, beside(folder.file(), L".bad"));
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" }) << "the load alone writes nothing";

    // While the writer holds it nothing replaces it; once it is let go the first save keeps it.
    EXPECT_FALSE(file.save(edited()));
    writer.reset();
    EXPECT_EQ(read_bytes(folder.file()), before);
    ASSERT_TRUE(file.save(edited()));
    EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), before);
    EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());
}

TEST(SettingsFileEdges, FileIsStillKeptByTheSaveAfterOneWhoseReplaceFailed)
{
    // A USB stick pulled during the first save: nothing is there to keep, and the replace fails too.
    TempFolder folder;
    const std::string corrupt = "{ \"overlay_width\": 500,";
    write_bytes(folder.file(), corrupt);
    CountedCalls counted;
    bool gone = false;
    counted.fail_attributes = [&](int) { return gone ? std::optional<DWORD>(ERROR_PATH_NOT_FOUND) : std::nullopt; };
    SettingsFile file(folder.file(), counted.calls());
    ASSERT_TRUE(file.load().failure);

    gone = true;
    counted.fail_replace = ERROR_PATH_NOT_FOUND;
    ASSERT_FALSE(file.save(edited()));
    EXPECT_EQ(read_bytes(folder.file()), corrupt);

    gone = false;
    counted.fail_replace.reset();
    ASSERT_TRUE(file.save(edited()));
    EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), corrupt);
    EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());
}

// ---- SettingsFile read again before the first save ------------------------------------------------------

TEST(SettingsFileReread, FileUnreadableAtStartForAPassingCauseIsTakenOnceItReadsAndNotKept)
{
    struct Case {
        const char* name;
        bool held;          // another program writes it throughout the start
        DWORD out_of_reach; // the start's first query fails with this (0: it does not)
    };
    const Case cases[] = {
        { "held past the start's wait", true, 0 },
        { "on a share out of reach", false, ERROR_BAD_NETPATH },
        { "on a drive not ready", false, ERROR_NOT_READY },
    };
    const std::string before = "{\"overlay_width\": 600}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        write_bytes(folder.file(), before);
        platform::UniqueFile writer;
        if (c.held) {
            writer = hold_file_unshared(folder.file());
            ASSERT_TRUE(writer);
        }
        CountedCalls counted;
        counted.fail_attributes = [&](int query) {
            return query == 1 && c.out_of_reach ? std::optional<DWORD>(c.out_of_reach) : std::nullopt;
        };
        SettingsFile file(folder.file(), counted.calls());
        ASSERT_TRUE(file.load().failure);
        writer.reset();

        const std::optional<SettingsLoad> again = file.reread();
        ASSERT_TRUE(again);
        ASSERT_FALSE(again->failure) << again->failure->to_string();
        EXPECT_EQ(again->settings, edited());
        EXPECT_FALSE(file.reread()) << "read once it reads";

        AppSettings changed = edited();
        changed.overlay_enabled = false;
        ASSERT_TRUE(file.save(changed));
        EXPECT_EQ(AppSettings::load(folder.file()).value(), changed);
        EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" }) << "nothing is kept aside";
    }
}

TEST(SettingsFileReread, FileStillUnreadableOrNotSettingsIsKeptByTheFirstSave)
{
    const std::string before = "{\"overlay_width\": 500}";
    {
        SCOPED_TRACE("still held at the save");
        TempFolder folder;
        write_bytes(folder.file(), before);
        platform::UniqueFile writer = hold_file_unshared(folder.file());
        ASSERT_TRUE(writer);
        CountedCalls counted; // waits for nothing
        SettingsFile file(folder.file(), counted.calls());
        ASSERT_TRUE(file.load().failure);
        counted.pauses = 0;
        const std::optional<SettingsLoad> again = file.reread();
        EXPECT_EQ(counted.pauses, 0) << "a change waits for no holder before its save";
        ASSERT_TRUE(again);
        ASSERT_TRUE(again->failure);
        EXPECT_EQ(*again->failure, win32_error("failed to read " + shown(folder.file()), ERROR_SHARING_VIOLATION));
        EXPECT_EQ(again->settings, AppSettings::defaults());

        writer.reset();
        ASSERT_TRUE(file.save(edited()));
        EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), before);
        EXPECT_EQ(AppSettings::load(folder.file()).value(), edited());
        EXPECT_FALSE(file.reread()) << "replaced: nothing is owed";
    }
    {
        SCOPED_TRACE("not settings");
        TempFolder folder;
        const std::string corrupt = "{ \"overlay_width\": 500,";
        write_bytes(folder.file(), corrupt);
        SettingsFile file(folder.file());
        ASSERT_TRUE(file.load().failure);
        EXPECT_FALSE(file.reread()) << "what the file holds does not pass";
        ASSERT_TRUE(file.save(edited()));
        EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), corrupt);
    }
}

// ---- SettingsFile changed on disk while the program runs ------------------------------------------------

// Dates the file's last write an hour back: its time then tells which write it was.
bool written_an_hour_ago(const fs::path& file)
{
    const platform::UniqueFile handle(CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILETIME now {};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time { .LowPart = now.dwLowDateTime, .HighPart = now.dwHighDateTime };
    time.QuadPart -= 3600ull * 10'000'000;
    const FILETIME then { .dwLowDateTime = time.LowPart, .dwHighDateTime = time.HighPart };
    return handle && SetFileTime(handle.get(), nullptr, nullptr, &then);
}

TEST(SettingsFileChangedOnDisk, IsReadAgainBeforeASaveWhenItIsNoLongerWhatTheProgramLastReadOrWrote)
{
    const std::string hand_edit = "{\"theme_index\": 3, \"ai_api_key\": \"sk-typed-by-hand\"}";
    const std::string broken = "{\"theme_index\": 3, \"ai_api_key\": \"sk-typed-by-hand}";
    AppSettings edited_by_hand = AppSettings::defaults();
    edited_by_hand.theme_index = 3;
    edited_by_hand.ai_api_key = "sk-typed-by-hand";
    enum class Found { nothing_new, settings, not_settings };
    struct Case {
        const char* name;
        std::optional<std::string> at_start; // none: no file
        bool saved_first;                    // a save came between the start and the change
        std::function<void(const fs::path&)> change;
        Found found;
    };
    const Case cases[] = {
        { "left alone since the start", "{\"overlay_width\": 600}", false, [](const fs::path&) {}, Found::nothing_new },
        { "left alone since a save", "{}", true, [](const fs::path&) {}, Found::nothing_new },
        { "written again with the same bytes", "{}", true,
          [](const fs::path& file) { write_bytes(file, read_bytes(file)); }, Found::nothing_new },
        { "edited by hand after the start", "{\"overlay_width\": 600}", false,
          [&](const fs::path& file) { write_bytes(file, hand_edit); }, Found::settings },
        { "edited by hand after a save", "{}", true, [&](const fs::path& file) { write_bytes(file, hand_edit); },
          Found::settings },
        { "written by hand where there was none", std::nullopt, false,
          [&](const fs::path& file) { write_bytes(file, hand_edit); }, Found::settings },
        { "fixed by hand after a start that could not read it", "{ \"overlay_width\": 600,", false,
          [&](const fs::path& file) { write_bytes(file, hand_edit); }, Found::settings },
        { "deleted", "{}", true, [](const fs::path& file) { fs::remove(file); }, Found::nothing_new },
        { "broken by hand", "{}", true, [&](const fs::path& file) { write_bytes(file, broken); }, Found::not_settings },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.at_start) {
            write_bytes(folder.file(), *c.at_start);
            ASSERT_TRUE(written_an_hour_ago(folder.file()));
        }
        CountedCalls counted;
        SettingsFile file(folder.file(), counted.calls());
        const SettingsLoad start = file.load();
        if (c.saved_first) {
            ASSERT_TRUE(file.save(start.settings));
        }
        c.change(folder.file());
        counted.opens = 0;

        const std::optional<SettingsLoad> again = file.reread();
        switch (c.found) {
        case Found::nothing_new:
            EXPECT_FALSE(again);
            break;
        case Found::settings:
            ASSERT_TRUE(again);
            ASSERT_FALSE(again->failure) << again->failure->to_string();
            EXPECT_EQ(again->settings, edited_by_hand) << "a plain key typed by hand is taken as at start";
            EXPECT_TRUE(again->changed_on_disk);
            EXPECT_FALSE(file.reread()) << "what was read again is what the program knows now";
            break;
        case Found::not_settings:
            ASSERT_TRUE(again);
            ASSERT_TRUE(again->failure);
            EXPECT_TRUE(again->changed_on_disk);
            ASSERT_TRUE(again->keep_as && *again->keep_as);
            EXPECT_EQ(**again->keep_as, beside(folder.file(), L".bad"));
            EXPECT_EQ(again->failure->to_string().find("sk-typed"), std::string::npos) << again->failure->to_string();
            break;
        }

        // The next save writes the program's settings (here the start's, with a change), a file that is
        // not settings kept aside first, and a plain key protected.
        AppSettings changed = again && !again->failure ? again->settings : start.settings;
        changed.overlay_enabled = false;
        ASSERT_TRUE(file.save(changed));
        EXPECT_EQ(AppSettings::load(folder.file()).value(), changed);
        EXPECT_EQ(read_bytes(folder.file()).find("sk-typed-by-hand"), std::string::npos) << "stored protected";
        if (c.found == Found::not_settings) {
            EXPECT_EQ(read_bytes(beside(folder.file(), L".bad")), broken);
        } else if (std::string(c.name).starts_with("fixed")) {
            EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" })
                << "the fixed file is no longer kept";
        }
        EXPECT_FALSE(file.reread()) << "just written";
    }
}

// A file system whose write times do not move (FAT and exFAT keep them in two-second steps, a share may
// answer from attributes it cached): every query answers the same write time, an hour back.
std::shared_ptr<const SettingsFileCalls> calls_with_a_write_time_that_stays()
{
    FILETIME now {};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time { .LowPart = now.dwLowDateTime, .HighPart = now.dwHighDateTime };
    time.QuadPart -= 3600ull * 10'000'000;
    const FILETIME then { .dwLowDateTime = time.LowPart, .dwHighDateTime = time.HighPart };
    auto calls = std::make_shared<SettingsFileCalls>(system_settings_file_calls());
    calls->get_attributes = [then](const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA* data) -> BOOL {
        if (!system_settings_file_calls().get_attributes(path, data))
            return FALSE;
        data->ftLastWriteTime = then;
        return TRUE;
    };
    return calls;
}

TEST(SettingsFileChangedOnDisk, AnEditOfTheSameSizeIsTakenThoughTheSizeAndWriteTimeStayed)
{
    struct Case {
        const char* name;
        bool saved_first; // the program wrote the file, and a look before a save found it unchanged since
    };
    const Case cases[] = {
        { "after the start", false },
        { "after a save", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        write_bytes(folder.file(), "{\"theme_index\": 5}");
        SettingsFile file(folder.file(), calls_with_a_write_time_that_stays());
        AppSettings settings = file.load().settings;
        if (c.saved_first) {
            settings.overlay_width = 600;
            ASSERT_TRUE(file.save(settings));
            ASSERT_FALSE(file.reread());
        }
        // The same number of bytes: only the theme's digit differs.
        std::string bytes = read_bytes(folder.file());
        const std::size_t digit = bytes.find("\"theme_index\": 5") + std::string("\"theme_index\": ").size();
        ASSERT_LT(digit, bytes.size());
        bytes[digit] = '3';
        write_bytes(folder.file(), bytes);

        const std::optional<SettingsLoad> again = file.reread();
        ASSERT_TRUE(again) << "a size and a write time that stayed prove nothing";
        ASSERT_FALSE(again->failure) << again->failure->to_string();
        EXPECT_TRUE(again->changed_on_disk);
        settings.theme_index = 3;
        EXPECT_EQ(again->settings, settings);
        EXPECT_FALSE(file.reread()) << "what was read again is what the program knows now";
    }
}

TEST(SettingsFileChangedOnDisk, AFileItsHolderWritesWhileTheReplaceWaitsIsReadAgainAndNotReplaced)
{
    const std::string at_start = "{\"overlay_width\": 500}";
    const std::string holders = "{\"overlay_width\": 500, \"theme_index\": 3}";
    struct Case {
        const char* name;
        bool real_holder; // a handle that shares only reading and writes through itself; else the seam's
        int written_at;   // the pause at which the holder writes the file
        int let_go_at;    // and the pause at which it lets go (0: never)
    };
    const Case cases[] = {
        { "the seam's holder, letting go as it writes", false, 3, 3 },
        { "the seam's holder, letting go later", false, 2, 6 },
        { "a real holder, letting go later", true, 2, 4 },
        { "the seam's holder, never letting go", false, 3, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        write_bytes(folder.file(), at_start);
        CountedCalls counted;
        SettingsFile file(folder.file(), counted.calls());
        ASSERT_FALSE(file.load().failure);

        platform::UniqueFile holder;
        if (c.real_holder) {
            holder.reset(CreateFileW(folder.file().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder);
        } else {
            counted.held = true;
        }
        counted.on_pause = [&](int pause) {
            if (pause == c.written_at) {
                if (holder) {
                    DWORD written = 0;
                    ASSERT_NE(SetFilePointer(holder.get(), 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
                    ASSERT_TRUE(
                        WriteFile(holder.get(), holders.data(), static_cast<DWORD>(holders.size()), &written, nullptr));
                    ASSERT_TRUE(SetEndOfFile(holder.get()));
                } else {
                    write_bytes(folder.file(), holders);
                }
            }
            if (pause == c.let_go_at) {
                holder.reset();
                counted.held = false;
            }
        };
        // The record as the settings writer makes it: the user's width on top of what the file holds.
        std::vector<std::optional<SettingsLoad>> found;
        const SettingsRecordMaker make = [&](const std::optional<SettingsLoad>& again) {
            found.push_back(again);
            AppSettings record = again && !again->failure ? again->settings : AppSettings::defaults();
            record.overlay_width = 640;
            return record;
        };
        const Status saved = file.save_after_reread(make, { SettingId::overlay_width });

        ASSERT_EQ(found.size(), 2u) << "made again once the holder wrote";
        EXPECT_FALSE(found[0]) << "nothing new before the save";
        ASSERT_TRUE(found[1]);
        ASSERT_FALSE(found[1]->failure) << found[1]->failure->to_string();
        EXPECT_TRUE(found[1]->changed_on_disk);
        EXPECT_EQ(found[1]->settings.theme_index, 3);
        EXPECT_LE(counted.pauses, held_file_attempts) << "one wait in all";
        if (c.let_go_at == 0) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(file.save_owed());
            EXPECT_EQ(file.unwritten_changes(), SettingSet { SettingId::overlay_width });
            EXPECT_EQ(read_bytes(folder.file()), holders) << "the holder's write is never replaced";
        } else {
            ASSERT_TRUE(saved) << saved.error().to_string();
            const AppSettings in_file = AppSettings::load(folder.file()).value();
            EXPECT_EQ(in_file.theme_index, 3) << "the holder's write, taken in";
            EXPECT_EQ(in_file.overlay_width, 640.0f) << "with the user's change on top";
            EXPECT_FALSE(file.reread()) << "written: what the program knows";
        }
        EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });
    }
}

TEST(SettingsFileChangedOnDisk, AFailedSaveKeepsItsChangesOwedUntilOneGoesThrough)
{
    TempFolder folder;
    write_bytes(folder.file(), "{}");
    CountedCalls counted; // waits for nothing
    SettingsFile file(folder.file(), counted.calls());
    (void)file.load();
    platform::UniqueFile holder = hold_file(folder.file());
    ASSERT_TRUE(holder);
    ASSERT_FALSE(file.save(edited(), { SettingId::overlay_width }));
    ASSERT_FALSE(file.save(edited(), { SettingId::theme_index }));
    EXPECT_EQ(file.unwritten_changes(), (SettingSet { SettingId::overlay_width, SettingId::theme_index }));
    holder.reset();
    ASSERT_TRUE(file.save(edited(), { SettingId::panel_radius }));
    EXPECT_TRUE(file.unwritten_changes().empty());
}

TEST(SettingsFileEdges, LongTextsAreSavedCutSoThatTheNextStartReadsTheFile)
{
    TempFolder folder;
    AppSettings settings = AppSettings::defaults();
    // A long paste into the test field, of characters that are each written six bytes long.
    settings.settings_test_text = std::string(2 * settings_file_size_limit, '\x01');
    settings.ai_base_url = "https://example.test/v1/" + std::string(settings_file_size_limit, 'a');
    settings.ai_api_key = std::string(settings_file_size_limit, 'k');
    SettingsFile file(folder.file());
    ASSERT_TRUE(file.save(settings));

    SettingsFile next_start(folder.file());
    SettingsLoad load = next_start.load();
    ASSERT_FALSE(load.failure) << load.failure->to_string();
    EXPECT_EQ(load.settings, bounded_for_file(settings));
    EXPECT_EQ(load.settings.settings_test_text.size(), saved_test_text_limit);
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });
}

TEST(SettingsFileEdges, SaveThatWouldStillBeTooLargeToLoadIsRefusedAndTheFileKept)
{
    // A stored key that cannot be read here is written back as it was stored, however long; with a long
    // test text beside it the file would outgrow what a start reads.
    TempFolder folder;
    const std::string stored_key =
        std::string(protected_key_prefix) + std::string(settings_file_size_limit - 4000, 'A');
    const std::string before = "{\"ai_api_key\": \"" + stored_key + "\"}";
    write_bytes(folder.file(), before);
    SettingsFile file(folder.file());
    SettingsLoad load = file.load();
    ASSERT_FALSE(load.failure) << load.failure->to_string();
    ASSERT_TRUE(load.stored_key_unreadable);

    AppSettings settings = load.settings;
    settings.settings_test_text = std::string(saved_test_text_limit, '\x01');
    const Status saved = file.save(settings);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(
        saved.error().to_string().starts_with("failed to write " + shown(folder.file()) + ": the settings would take "))
        << saved.error().to_string();
    EXPECT_TRUE(saved.error().to_string().ends_with(" bytes, more than the 1 MiB that is read at start"))
        << saved.error().to_string();
    EXPECT_TRUE(file.save_owed());
    EXPECT_EQ(read_bytes(folder.file()), before);
    EXPECT_EQ(folder.names(), std::vector<std::wstring> { L"settings.json" });

    settings.settings_test_text = "short";
    ASSERT_TRUE(file.save(settings));
    EXPECT_EQ(stored_key_of(folder.file()), stored_key);
}

} // namespace
} // namespace vexilo
