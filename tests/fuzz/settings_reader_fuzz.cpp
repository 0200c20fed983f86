// The settings file's reader on arbitrary bytes: it answers a record or an error and never crashes; an
// error never quotes the text the JSON library read last. A record it reads writes back, and the written
// text reads as the same record (but for the legacy switch, which is read and never written).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "src/settings/settings_json.h"

namespace {

// Stands in for the Windows data protection: "sealed:" and the secret reversed.
class StandInProtector final : public vexilo::KeyProtector {
public:
    vexilo::Result<std::string> protect(std::string_view secret) const override
    {
        return "sealed:" + std::string(secret.rbegin(), secret.rend());
    }
    std::optional<std::string> unprotect(std::string_view bytes) const override
    {
        if (!bytes.starts_with("sealed:"))
            return std::nullopt;
        bytes.remove_prefix(7);
        return std::string(bytes.rbegin(), bytes.rend());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StandInProtector protector;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vexilo::Result<vexilo::ParsedSettings> parsed = vexilo::parse_settings_text(text, protector);
    if (!parsed) {
        // A hand-typed key may sit in that text.
        if (parsed.error().to_string().find("last read") != std::string::npos)
            std::abort();
        return 0;
    }
    // A key that could not be read here is written back as it was stored.
    std::optional<std::string_view> stored;
    if (parsed->unreadable_stored_key)
        stored = *parsed->unreadable_stored_key;
    const vexilo::Result<std::string> written = vexilo::serialize_settings(parsed->settings, protector, stored);
    if (!written)
        return 0; // a string that is not UTF-8, say: the writer refuses it with an error
    const vexilo::Result<vexilo::ParsedSettings> again = vexilo::parse_settings_text(*written, protector);
    if (!again)
        std::abort();
    vexilo::AppSettings expected = vexilo::bounded_for_file(parsed->settings);
    expected.mouse_text_anchor_enabled = vexilo::AppSettings {}.mouse_text_anchor_enabled;
    if (!(again->settings == expected) || again->unreadable_stored_key != parsed->unreadable_stored_key)
        std::abort();
    return 0;
}
