#include "src/translator/ai_translator.h"

#include "src/base/utf.h"
#include "src/translator/answer_request.h"
#include "src/translator/answers.h"
#include "src/translator/google_translator.h"
#include "src/translator/url.h"

namespace vexilo {

std::string chat_completions_url(std::string_view base_url)
{
    while (base_url.ends_with('/'))
        base_url.remove_suffix(1);
    return std::string(base_url) + "/chat/completions";
}

std::string system_prompt(std::string_view target_name, std::string_view target_code)
{
    std::string prompt = "Translate the user's text into ";
    prompt += target_name;
    prompt += " (";
    prompt += target_code;
    prompt += ") naturally and contextually. Preserve names, numbers, code, URLs, and placeholders. "
              "If the text is incomplete because it is being typed live, translate the best current meaning. "
              "Output only the translation.";
    return prompt;
}

AiTranslator::AiTranslator(std::unique_ptr<HttpClient> client) : m_http_client(std::move(client)) {}

Result<std::string> AiTranslator::translate(std::string_view text, std::string_view target_code,
                                            std::string_view target_name, std::string_view base_url,
                                            std::string_view api_key, std::string_view model)
{
    const std::string_view trimmed_text = trim_unicode_whitespace(text);
    if (trimmed_text.empty())
        return std::string(waiting_for_text);
    const std::string_view trimmed_base_url = trim_unicode_whitespace(base_url);
    if (trimmed_base_url.empty())
        return make_error("AI base URL is empty");
    const std::string_view trimmed_key = trim_unicode_whitespace(api_key);
    if (trimmed_key.empty())
        return make_error("AI API key is empty");

    if (trimmed_text == m_last_text && target_code == m_last_target_code && target_name == m_last_target_name &&
        trimmed_base_url == m_last_base_url && trimmed_key == m_last_api_key && model == m_last_model) {
        if (m_last_error.empty())
            return m_last_result;
        return make_error(m_last_error);
    }

    Result<std::string> result =
        send_request(trimmed_text, target_code, target_name, trimmed_base_url, trimmed_key, model);

    m_last_text = std::string(trimmed_text);
    m_last_target_code = std::string(target_code);
    m_last_target_name = std::string(target_name);
    m_last_base_url = std::string(trimmed_base_url);
    m_last_api_key = std::string(trimmed_key);
    m_last_model = std::string(model);
    if (!result) {
        m_last_result.clear();
        m_last_error = result.error().message();
        return result;
    }
    m_last_result = *result;
    m_last_error.clear();
    return result;
}

Result<std::string> AiTranslator::send_request(std::string_view text, std::string_view target_code,
                                               std::string_view target_name, std::string_view base_url,
                                               std::string_view api_key, std::string_view model)
{
    HttpRequest request;
    request.method = "POST";
    request.url = chat_completions_url(base_url);
    request.headers.push_back({ "Authorization", "Bearer " + std::string(api_key) });
    request.headers.push_back({ "Content-Type", "application/json" });
    request.body = chat_request_body(model, system_prompt(target_name, target_code), text);

    Result<std::optional<std::string>> parsed = request_answer(*m_http_client, request, parse_chat_answer);
    if (!parsed)
        return std::unexpected(std::move(parsed.error()));
    if (!parsed->has_value())
        return make_error("AI response did not contain translated text");
    return std::move(**parsed);
}

} // namespace vexilo
