#include "src/settings/settings_file.h"

#include "src/base/utf.h"

namespace vexilo {
namespace {

std::string shown(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::vector<std::filesystem::path> unreadable_file_names(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> names;
    for (char n = '0'; n <= '9'; ++n) {
        std::string suffix = ".bad";
        if (n != '0') {
            suffix += '.';
            suffix += n;
        }
        std::filesystem::path name = file;
        name += suffix;
        names.push_back(std::move(name));
    }
    return names;
}

bool api_key_is_stand_in(const AppSettings& settings)
{
    return trim_unicode_whitespace(settings.ai_api_key).empty() ||
        (is_default_ai_base_url(settings.ai_base_url) && settings.ai_api_key == default_ai_api_key());
}

std::uint64_t settings_bytes_hash(std::string_view bytes)
{
    // 64-bit FNV-1a: enough to tell an edited file from the one the program knows; nothing secret.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

namespace {

std::vector<std::string> load_report(const SettingsLoad& load, std::string_view kept_until)
{
    std::vector<std::string> lines;
    if (load.failure) {
        std::string line = "failed to load portable settings: " + load.failure->to_string();
        if (load.keep_as && *load.keep_as)
            line += "; it is kept as " + shown(**load.keep_as) + std::string(kept_until);
        else if (load.keep_as)
            line += "; no change is saved while it cannot be kept aside: " + load.keep_as->error().to_string();
        lines.push_back(std::move(line));
    }
    if (load.stored_key_unreadable)
        lines.push_back("the stored AI API key cannot be read by this Windows user on this PC; the settings file "
                        "keeps it until a new key is entered");
    return lines;
}

} // namespace

std::vector<std::string> settings_load_report(const SettingsLoad& load)
{
    return load_report(load, " before the first change replaces it");
}

std::vector<std::string> settings_reread_report(const SettingsLoad& load, bool replaced)
{
    return load_report(load,
                       replaced ? " and replaced by the settings the program shows"
                                : " before the next save that goes through replaces it");
}

} // namespace vexilo
