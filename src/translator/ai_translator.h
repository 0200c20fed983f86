#pragma once
// The AI back end: one POST to an OpenAI-compatible chat-completions endpoint per new set of inputs,
// with a one-entry cache that remembers the last request's result or its error text. The bearer key
// goes to the configured host only (redirects are errors) and never appears in an error. One thread at a
// time.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "src/base/error.h"
#include "src/translator/http_client.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds ai_request_timeout { 8000 };

// The base URL without its trailing slashes, followed by "/chat/completions".
std::string chat_completions_url(std::string_view base_url);

// The system message for a target language.
std::string system_prompt(std::string_view target_name, std::string_view target_code);

class AiTranslator {
public:
    // With the system HTTP client (Windows only), which never follows redirects.
    static Result<AiTranslator> make(std::chrono::milliseconds timeout = ai_request_timeout);

    explicit AiTranslator(std::unique_ptr<HttpClient> client);

    Result<std::string> translate(std::string_view text, std::string_view target_code, std::string_view target_name,
                                  std::string_view base_url, std::string_view api_key, std::string_view model);

private:
    Result<std::string> send_request(std::string_view text, std::string_view target_code, std::string_view target_name,
                                     std::string_view base_url, std::string_view api_key, std::string_view model);

    std::unique_ptr<HttpClient> m_http_client;
    std::string m_last_text;
    std::string m_last_target_code;
    std::string m_last_target_name;
    std::string m_last_base_url;
    std::string m_last_api_key;
    std::string m_last_model;
    std::string m_last_result;
    std::string m_last_error;
};

} // namespace vexilo
