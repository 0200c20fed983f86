#include "src/translator/translator.h"

namespace vexilo {

bool is_ai_provider(std::int32_t provider_index) { return provider_index == 1; }

const char* provider_display_name(std::int32_t provider_index)
{
    return is_ai_provider(provider_index) ? "AI" : "Google";
}

Translator::Translator(GoogleTranslator google, AiTranslator ai)
    : m_google(std::make_unique<GoogleTranslator>(std::move(google))), m_ai(std::move(ai))
{
}

Result<std::string> Translator::translate(std::int32_t provider_index, std::string_view text,
                                          std::string_view target_code, std::string_view target_name,
                                          std::string_view ai_base_url, std::string_view ai_api_key)
{
    if (is_ai_provider(provider_index))
        return m_ai.translate(text, target_code, target_name, ai_base_url, ai_api_key, ai_model);
    if (!m_google)
        return std::unexpected(
            Error("its translator is busy with another request").context("failed to translate with Google"));
    return m_google->translate(text, target_code);
}

} // namespace vexilo
