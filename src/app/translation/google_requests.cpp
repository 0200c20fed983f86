#include "src/app/translation/google_requests.h"

#include <exception>
#include <limits>
#include <utility>

#include "src/app/translation/retry_delay.h"
#include "src/base/caught_exception.h"
#include "src/base/utf.h"

namespace vexilo {
namespace {

std::string google_key(std::string_view trimmed, std::string_view target_code)
{
    std::string key(target_code);
    key += '\n';
    key += trimmed;
    return key;
}

struct GoogleJob {
    ChannelSender<GoogleAnswer> sender;
    std::unique_ptr<GoogleTranslator> google;
    std::string text;
    std::string target_code;
    std::string key;
};

// The body of one request thread: the lent translator goes back with the answer whatever happens.
void run_google_request(GoogleJob& job) noexcept
{
    try {
        GoogleAnswer answer { job.key, std::move(job.google), std::unexpected(Error("no answer")) };
        try {
            answer.result = answer.google->translate(job.text, job.target_code);
        } catch (...) {
            answer.result = std::unexpected(caught_exception_error().context("failed to translate with Google"));
        }
        job.sender.send(std::move(answer));
    } catch (...) {
        // Nothing fits any more (no memory for the message): the translator is lost and the requests stay
        // pending; the panel says so rather than the thread ending the process.
    }
}

} // namespace

GoogleRequests::GoogleRequests(GoogleRequestSeams seams) : m_seams(std::move(seams)) {}

void GoogleRequests::take(GoogleAnswer answer)
{
    m_lent = false;
    m_returned = std::move(answer.google);
    if (answer.result) {
        if (answer.key == m_failed_key) {
            m_failed_key.clear();
            m_failures = 0;
            m_failure.reset();
        }
        return;
    }
    if (answer.key == m_failed_key) {
        if (m_failures < std::numeric_limits<std::uint32_t>::max())
            ++m_failures;
    } else {
        m_failed_key = std::move(answer.key);
        m_failures = 1;
    }
    m_failure = std::move(answer.result.error());
    m_retry_at = m_seams.now() + translation_retry_delay(m_failures);
}

void GoogleRequests::take_finished()
{
    for (GoogleAnswer& answer : m_answers.try_receive_all())
        take(std::move(answer));
}

std::optional<Result<std::string>> GoogleRequests::known_answer(Translator& translator, std::string_view trimmed,
                                                                std::string_view target_code, const std::string& key)
{
    if (m_returned && !translator.has_google())
        translator.give_back_google(std::move(m_returned));
    if (translator.has_google()) {
        if (std::optional<std::string> cached = translator.cached_google(trimmed, target_code))
            return Result<std::string>(std::move(*cached));
    }
    // While its back-off lasts, and while the request sent after it runs, a failed text shows its error.
    if (m_failure && key == m_failed_key && (m_lent || m_seams.now() < m_retry_at))
        return Result<std::string>(std::unexpected(*m_failure));
    return std::nullopt;
}

bool GoogleRequests::start_request(Translator& translator, std::string_view trimmed, std::string_view target_code,
                                   const std::string& key)
{
    // Another text or target starts afresh: its failures are its own.
    if (key != m_failed_key) {
        m_failed_key.clear();
        m_failures = 0;
        m_failure.reset();
    }
    auto job = std::make_shared<GoogleJob>(GoogleJob { m_answers.sender(), translator.lend_google(),
                                                       std::string(trimmed), std::string(target_code), key });
    m_lent = true;
    try {
        m_seams.start_thread([job] { run_google_request(*job); });
    } catch (...) {
        // No thread: the translator never left; the failure waits its back-off like a failed request.
        Error error = caught_exception_error().context("failed to start a Google request");
        translator.give_back_google(std::move(job->google));
        take(GoogleAnswer { key, nullptr, std::unexpected(std::move(error)) });
        return false;
    }
    return true;
}

std::optional<Result<std::string>> GoogleRequests::translate(Translator& translator, std::string_view text,
                                                             std::string_view target_code)
{
    take_finished();
    const std::string_view trimmed = trim_unicode_whitespace(text);
    if (trimmed.empty())
        return Result<std::string>(std::string(waiting_for_text));
    const std::string key = google_key(trimmed, target_code);
    if (std::optional<Result<std::string>> known = known_answer(translator, trimmed, target_code, key))
        return known;
    if (m_lent || !translator.has_google())
        return std::nullopt; // the answer of the request that runs comes first
    if (start_request(translator, trimmed, target_code, key) && m_answers.wait_for(m_seams.answer_wait))
        take_finished();
    return known_answer(translator, trimmed, target_code, key);
}

} // namespace vexilo
