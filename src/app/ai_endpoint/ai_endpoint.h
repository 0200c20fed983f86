#pragma once
// The AI endpoint and key as the settings window's two text fields give them: each without its
// surrounding white space, a blank base URL standing for the deployment's endpoint. A blank key stands for
// the deployment's key only while the base URL is the deployment's endpoint, so that key never goes to a
// server the user chose. Pure; any thread.

#include <string>
#include <string_view>

namespace vexilo {

struct AiEndpoint {
    std::string base_url;
    std::string api_key;

    bool operator==(const AiEndpoint&) const = default;
};

// The text trimmed; the deployment's endpoint when that is empty.
std::string ai_base_url_or_default(std::string_view text);
// The key trimmed; when that is empty, the deployment's key for the deployment's endpoint, else empty.
std::string ai_api_key_or_default(std::string_view key_text, std::string_view base_url_text);

AiEndpoint ai_endpoint_from_texts(std::string_view base_url_text, std::string_view key_text);
// The deployment's endpoint and key.
AiEndpoint default_ai_endpoint();

} // namespace vexilo
