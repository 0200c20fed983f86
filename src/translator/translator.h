#pragma once
// The pair of translators and the dispatch by provider index (1 is AI, every other index Google).
// Used by one thread at a time; never shared. Its Google back end may be lent to another thread for one
// request (lend_google) and given back with the answer; meanwhile Google translations fail.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/base/error.h"
#include "src/translator/ai_translator.h"
#include "src/translator/google_translator.h"

namespace vexilo {

inline constexpr std::string_view ai_model = "cx/gpt-5.4";

bool is_ai_provider(std::int32_t provider_index);
// "AI" for 1, "Google" for every other index.
const char* provider_display_name(std::int32_t provider_index);

// Where the system translators send their requests; tests point them at a local server.
struct TranslatorEndpoints {
    std::string google_base_url = std::string(google_translate_base_url);
    std::chrono::milliseconds google_timeout = google_request_timeout;
    std::chrono::milliseconds ai_timeout = ai_request_timeout;
};

class Translator {
public:
    // Google first, then AI, with system HTTP clients (Windows only); the first failure unchanged.
    static Result<Translator> make(const TranslatorEndpoints& endpoints = {});

    Translator(GoogleTranslator google, AiTranslator ai);

    Result<std::string> translate(std::int32_t provider_index, std::string_view text, std::string_view target_code,
                                  std::string_view target_name, std::string_view ai_base_url,
                                  std::string_view ai_api_key);

    // The Google back end with its cache, or null while it is lent.
    std::unique_ptr<GoogleTranslator> lend_google() { return std::move(m_google); }
    void give_back_google(std::unique_ptr<GoogleTranslator> google) { m_google = std::move(google); }
    bool has_google() const { return m_google != nullptr; }
    // The Google back end's cached translation of a trimmed text, when it is here and has one.
    std::optional<std::string> cached_google(std::string_view trimmed_text, std::string_view target_code) const
    {
        return m_google ? m_google->cached(trimmed_text, target_code) : std::nullopt;
    }

private:
    std::unique_ptr<GoogleTranslator> m_google;
    AiTranslator m_ai;
};

} // namespace vexilo
