#pragma once
// The settings file's JSON: reading it into AppSettings and writing AppSettings as the file's text.
//
// Reading is strict: one JSON value, an object of known keys (unknown keys are skipped, a key given twice
// fails) or an array filling the fields in declaration order, each value of its field's type. A failure's
// message names the line and column ("parse error at line 2, column 6: ..."). Writing gives the exact
// bytes of the file. Pure functions; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "src/base/error.h"
#include "src/settings/app_settings.h"
#include "src/settings/key_protection.h"

namespace vexilo {

// The record the text describes, and the stored text of an API key that cannot be read here.
struct ParsedSettings {
    AppSettings settings;
    // The key as stored when it is protected but cannot be unprotected here (another Windows user or PC,
    // or damaged bytes); settings.ai_api_key is empty for it.
    std::optional<std::string> unreadable_stored_key;
};

// The record the text describes; missing keys keep their defaults. No migration, no blank rule, no clamp.
// The stored API key is read with the protector (read_stored_key).
Result<ParsedSettings> parse_settings_text(std::string_view text, const KeyProtector& protector);
// parse_settings_text's record alone.
Result<AppSettings> parse_settings_json(std::string_view text, const KeyProtector& protector);

// The longest texts the file keeps, in UTF-8 bytes: a longer one is written cut at the last character
// that fits. With every character escaped six-fold the file still stays far below the size a start
// reads (settings_file_size_limit), so no save makes a file that the next start refuses.
inline constexpr std::size_t saved_test_text_limit = 64 * 1024; // the settings window's test text
inline constexpr std::size_t saved_text_limit = 8 * 1024;       // the AI base URL, and the AI API key

// The record as the file keeps it: each text cut to its limit.
AppSettings bounded_for_file(AppSettings settings);

// The whole file: every key of the settings list but the read-only mouse_text_anchor_enabled, pretty-printed with
// two-space indent, floats in their shortest exact digits, non-ASCII text unescaped, the API key protected, and one
// line feed after the closing brace. Fails (context "failed to serialize settings") on a float that is not finite, a
// string that is not UTF-8, or a key that cannot be protected. With a stored key, that text is written for the API key
// as it is, and the record's key is not used. The texts are written as bounded_for_file cuts them.
Result<std::string> serialize_settings(const AppSettings& settings, const KeyProtector& protector,
                                       std::optional<std::string_view> stored_key = std::nullopt);

} // namespace vexilo
