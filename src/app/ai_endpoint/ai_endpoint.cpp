/*
 * Turns the two raw text fields into a base URL and key. The key's fallback resolves the URL by
 * the same rule that yields the returned URL, so both halves of a pair mean the same server.
 */
#include "src/app/ai_endpoint/ai_endpoint.h"

#include "src/base/utf.h"
#include "src/settings/app_settings.h"

namespace vexilo {

std::string ai_base_url_or_default(std::string_view text)
{
    const std::string_view trimmed = trim_unicode_whitespace(text);
    return std::string(trimmed.empty() ? default_ai_base_url() : trimmed);
}

std::string ai_api_key_or_default(std::string_view key_text, std::string_view base_url_text)
{
    const std::string_view trimmed = trim_unicode_whitespace(key_text);
    if (!trimmed.empty())
        return std::string(trimmed);
    // The raw URL is resolved first, so a blank URL field counts as the default endpoint and still
    // earns the default key.
    if (is_default_ai_base_url(ai_base_url_or_default(base_url_text)))
        return std::string(default_ai_api_key());
    return {};
}

AiEndpoint ai_endpoint_from_texts(std::string_view base_url_text, std::string_view key_text)
{
    return AiEndpoint { ai_base_url_or_default(base_url_text), ai_api_key_or_default(key_text, base_url_text) };
}

AiEndpoint default_ai_endpoint()
{
    return AiEndpoint { std::string(default_ai_base_url()), std::string(default_ai_api_key()) };
}

} // namespace vexilo
