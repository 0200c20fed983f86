// The translators with the system HTTP client. Kept apart from the translators' logic so that the
// portable build, which has no system client, still links that logic.

#include "src/translator/translator.h"

namespace vexilo {

Result<GoogleTranslator> GoogleTranslator::make(std::string base_url, std::chrono::milliseconds timeout)
{
    HttpClientOptions options;
    options.timeout = timeout;
    options.follow_redirects = FollowRedirects::yes;
    std::unique_ptr<HttpClient> client = VX_TRY(make_system_http_client(options));
    return GoogleTranslator(std::move(client), std::move(base_url));
}

Result<AiTranslator> AiTranslator::make(std::chrono::milliseconds timeout)
{
    HttpClientOptions options;
    options.timeout = timeout;
    options.follow_redirects = FollowRedirects::no;
    std::unique_ptr<HttpClient> client = VX_TRY(make_system_http_client(options));
    return AiTranslator(std::move(client));
}

Result<Translator> Translator::make(const TranslatorEndpoints& endpoints)
{
    GoogleTranslator google = VX_TRY(GoogleTranslator::make(endpoints.google_base_url, endpoints.google_timeout));
    AiTranslator ai = VX_TRY(AiTranslator::make(endpoints.ai_timeout));
    return Translator(std::move(google), std::move(ai));
}

} // namespace vexilo
