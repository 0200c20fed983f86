#include "src/translator/languages/target_languages.h"

#include <algorithm>
#include <array>

namespace vexilo {

namespace {

constexpr std::array<TargetLanguage, 8> target_languages = { {
    { "vi", "Vietnamese" },
    { "en", "English" },
    { "ja", "Japanese" },
    { "ko", "Korean" },
    { "zh-CN", "Chinese Simplified" },
    { "fr", "French" },
    { "de", "German" },
    { "es", "Spanish" },
} };

} // namespace

std::int32_t target_language_count() { return static_cast<std::int32_t>(target_languages.size()); }

std::int32_t clamp_target_language_index(std::int32_t index)
{
    return std::clamp(index, 0, target_language_count() - 1);
}

TargetLanguage target_language(std::int32_t index)
{
    return target_languages[static_cast<std::size_t>(clamp_target_language_index(index))];
}

std::string_view target_language_code(std::int32_t index) { return target_language(index).code; }

std::string_view target_language_name(std::int32_t index) { return target_language(index).name; }

} // namespace vexilo
