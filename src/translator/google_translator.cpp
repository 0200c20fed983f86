#include "src/translator/google_translator.h"

#include "src/base/utf.h"
#include "src/translator/answer_request.h"
#include "src/translator/answers.h"
#include "src/translator/url.h"

namespace vexilo {

GoogleTranslator::GoogleTranslator(std::unique_ptr<HttpClient> client, std::string base_url)
    : m_http_client(std::move(client)), m_base_url(std::move(base_url))
{
    while (!m_base_url.empty() && m_base_url.back() == '/')
        m_base_url.pop_back();
}

std::string GoogleTranslator::request_url(std::string_view trimmed_text, std::string_view target_code) const
{
    return m_base_url + "/translate_a/single?" +
        form_url_query(
               { { "client", "gtx" }, { "sl", "auto" }, { "tl", target_code }, { "dt", "t" }, { "q", trimmed_text } });
}

std::optional<std::string> GoogleTranslator::cached(std::string_view trimmed_text, std::string_view target_code) const
{
    if (m_last_text.empty() || trimmed_text != m_last_text || target_code != m_last_target_code)
        return std::nullopt;
    return m_last_result;
}

Result<std::string> GoogleTranslator::translate(std::string_view text, std::string_view target_code)
{
    const std::string_view trimmed = trim_unicode_whitespace(text);
    if (trimmed.empty())
        return std::string(waiting_for_text);
    if (trimmed == m_last_text && target_code == m_last_target_code)
        return m_last_result;

    HttpRequest request;
    request.method = "GET";
    request.url = request_url(trimmed, target_code);
    Result<std::optional<std::string>> parsed = request_answer(*m_http_client, request, parse_google_answer);
    if (!parsed)
        return std::unexpected(std::move(parsed.error()));

    std::string result = parsed->has_value() ? std::move(**parsed) : std::string(trimmed);
    m_last_text = std::string(trimmed);
    m_last_target_code = std::string(target_code);
    m_last_result = result;
    return result;
}

} // namespace vexilo
