#pragma once
// The eight languages a capture can be translated into. Indices are clamped to 0..7 by every lookup.
// Pure lookups into a constant table; any thread (the worker reads them in every cycle).

#include <cstdint>
#include <string_view>

namespace vexilo {

struct TargetLanguage {
    std::string_view code; // sent to the translators, e.g. "zh-CN"
    std::string_view name; // English name, shown in the settings window and written into the AI prompt
};

std::int32_t target_language_count(); // 8

std::int32_t clamp_target_language_index(std::int32_t index);

TargetLanguage target_language(std::int32_t index);
std::string_view target_language_code(std::int32_t index);
std::string_view target_language_name(std::int32_t index);

} // namespace vexilo
