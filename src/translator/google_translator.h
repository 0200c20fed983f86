#pragma once
// The Google back end: one GET on the public translate web endpoint per new (text, target code), with a
// one-entry cache of the last success. Failures are never cached. One thread at a time.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/base/error.h"
#include "src/translator/http_client.h"

namespace vexilo {

inline constexpr std::string_view google_translate_base_url = "https://translate.googleapis.com";
inline constexpr std::chrono::milliseconds google_request_timeout { 4000 };
inline constexpr std::string_view waiting_for_text = "Waiting for text...";

class GoogleTranslator {
public:
    // With the system HTTP client (Windows only); the base URL is scheme and host, no path.
    static Result<GoogleTranslator> make(std::string base_url = std::string(google_translate_base_url),
                                         std::chrono::milliseconds timeout = google_request_timeout);

    GoogleTranslator(std::unique_ptr<HttpClient> client, std::string base_url);

    // The translation of the trimmed text, "Waiting for text..." for a blank one, or the HTTP client's
    // error. An answer of unexpected shape gives the trimmed text back as its own translation.
    Result<std::string> translate(std::string_view text, std::string_view target_code);

    // The cached translation of a trimmed text into the target, without any request.
    std::optional<std::string> cached(std::string_view trimmed_text, std::string_view target_code) const;

    // The request URL for a trimmed text: BASE/translate_a/single?client=gtx&sl=auto&tl=CODE&dt=t&q=TEXT.
    std::string request_url(std::string_view trimmed_text, std::string_view target_code) const;

private:
    std::unique_ptr<HttpClient> m_http_client;
    std::string m_base_url;
    std::string m_last_text;
    std::string m_last_target_code;
    std::string m_last_result;
};

} // namespace vexilo
