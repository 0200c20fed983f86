#include "src/settings/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilo {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFileNames, UnreadableFileGoesToBadThenToNumberedNames)
{
    const std::vector<fs::path> names = unreadable_file_names(fs::path("folder") / "settings.json");
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[0], fs::path("folder") / "settings.json.bad");
    EXPECT_EQ(names[1], fs::path("folder") / "settings.json.bad.1");
    EXPECT_EQ(names[9], fs::path("folder") / "settings.json.bad.9");
}

TEST(SettingsFileKey, StandInKeysAreTheOnesAnEmptyFieldGives)
{
    struct Case {
        const char* name;
        std::string base_url;
        std::string key;
        bool stand_in;
    };
    const std::string deployment_url(default_ai_base_url());
    const std::string deployment_key(default_ai_api_key());
    const Case cases[] = {
        { "empty", deployment_url, "", true },
        { "white space", "https://example.test/v1", " \t\u00a0", true },
        { "deployment key at the deployment's endpoint", deployment_url, deployment_key, true },
        { "a key entered", deployment_url, "sk-entered", false },
        { "a key entered for another server", "https://example.test/v1", "sk-entered", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings = AppSettings::defaults();
        settings.ai_base_url = c.base_url;
        settings.ai_api_key = c.key;
        EXPECT_EQ(api_key_is_stand_in(settings), c.stand_in);
    }
}

TEST(SettingsFileReport, LoadLeavesOneLineForEachThingTheUserMustKnow)
{
    const fs::path kept = fs::path("folder") / "settings.json.bad";
    const std::string kept_text = kept.string();
    struct Case {
        const char* name;
        SettingsLoad load;
        std::vector<std::string> lines;
    };
    SettingsLoad fine;
    SettingsLoad failed_with_file;
    failed_with_file.failure = Error("parse error at line 1, column 2: x").context("failed to parse settings.json");
    failed_with_file.keep_as = kept;
    SettingsLoad failed_without_file;
    failed_without_file.failure = Error("failed to resolve current executable path");
    SettingsLoad failed_cannot_keep = failed_with_file;
    failed_cannot_keep.keep_as = std::unexpected(Error("every name is taken").context("failed to keep settings.json"));
    SettingsLoad key_unreadable;
    key_unreadable.stored_key_unreadable = true;

    const std::string key_line = "the stored AI API key cannot be read by this Windows user on this PC; the "
                                 "settings file keeps it until a new key is entered";
    const Case cases[] = {
        { "loaded", fine, {} },
        { "file that failed",
          failed_with_file,
          { "failed to load portable settings: failed to parse settings.json: parse error at line 1, column 2: x; "
            "it is kept as " +
            kept_text + " before the first change replaces it" } },
        { "no file to keep",
          failed_without_file,
          { "failed to load portable settings: failed to resolve current executable path" } },
        { "file that cannot be kept",
          failed_cannot_keep,
          { "failed to load portable settings: failed to parse settings.json: parse error at line 1, column 2: x; no "
            "change is saved while it cannot be kept aside: failed to keep settings.json: every name is taken" } },
        { "stored key unreadable", key_unreadable, { key_line } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings_load_report(c.load), c.lines);
    }
}

TEST(SettingsFileReport, AFileReadAgainIsSaidToBeReplacedOnlyWhenTheSaveWentThrough)
{
    const fs::path kept = fs::path("folder") / "settings.json.bad";
    SettingsLoad failed;
    failed.failure = Error("parse error at line 1, column 2: x").context("failed to parse settings.json");
    failed.keep_as = kept;
    failed.stored_key_unreadable = true;
    const std::string failure = "failed to load portable settings: failed to parse settings.json: parse error at line "
                                "1, column 2: x; it is kept as " +
        kept.string();
    const std::string key_line = "the stored AI API key cannot be read by this Windows user on this PC; the "
                                 "settings file keeps it until a new key is entered";
    EXPECT_EQ(settings_reread_report(failed, true),
              (std::vector<std::string> { failure + " and replaced by the settings the program shows", key_line }));
    EXPECT_EQ(settings_reread_report(failed, false),
              (std::vector<std::string> { failure + " before the next save that goes through replaces it", key_line }));
}

} // namespace
} // namespace vexilo
