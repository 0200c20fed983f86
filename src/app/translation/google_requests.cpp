#include "src/app/translation/google_requests.h"

#include <atomic>
#include <exception>
#include <utility>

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

} // namespace

// One request, shared by the worker and its thread. The thread translates with the lent translator in
// place and marks the job finished, and the worker takes the translator and the answer from the job, so
// both come back whatever fails on the thread; the message on the channel only wakes a waiting worker.
struct GoogleJob {
    ChannelSender<GoogleRequestEnded> sender;
    std::string text;
    std::string target_code;
    std::string key;
    // Replaced by the translation or its error; stays when not even the error could be made.
    Result<std::string> result = std::unexpected(Error("failed to translate with Google"));
    std::unique_ptr<GoogleTranslator> google;
    std::atomic<bool> finished = false;
};

namespace {

// The body of one request thread.
void run_google_request(GoogleJob& job) noexcept
{
    try {
        job.result = job.google->translate(job.text, job.target_code);
    } catch (...) {
        try {
            job.result = std::unexpected(caught_exception_error().context("failed to translate with Google"));
        } catch (...) {
        }
    }
    job.finished.store(true, std::memory_order_release);
    try {
        job.sender.send({});
    } catch (...) {
        // The worker finds the job finished at its next call.
    }
}

} // namespace

GoogleRequests::GoogleRequests(GoogleRequestSeams seams) : m_seams(std::move(seams)) {}

void GoogleRequests::note_answer(const std::string& key, Result<std::string> result)
{
    if (result)
        m_failures.forget(key);
    else
        m_failures.record(key, std::move(result.error()), m_seams.now());
}

void GoogleRequests::take_finished()
{
    (void)m_request_ended.try_receive_all();
    if (!m_running || !m_running->finished.load(std::memory_order_acquire))
        return;
    const std::shared_ptr<GoogleJob> job = std::move(m_running);
    m_returned = std::move(job->google);
    note_answer(job->key, std::move(job->result));
}

void GoogleRequests::wait_for_answer()
{
    // A wake-up left by an earlier request's thread does not end the wait.
    const auto give_up = std::chrono::steady_clock::now() + m_seams.answer_wait;
    while (m_running && !m_running->finished.load(std::memory_order_acquire)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero() || !m_request_ended.wait_for(left))
            break;
        (void)m_request_ended.try_receive_all();
    }
    take_finished();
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
    const RecentFailures::Failure* failure = m_failures.find(key);
    if (failure && (m_running || m_seams.now() < failure->retry_at))
        return Result<std::string>(std::unexpected(failure->error));
    return std::nullopt;
}

bool GoogleRequests::start_request(Translator& translator, std::string_view trimmed, std::string_view target_code,
                                   const std::string& key)
{
    auto job =
        std::make_shared<GoogleJob>(m_request_ended.sender(), std::string(trimmed), std::string(target_code), key);
    std::function<void()> body = [job] { run_google_request(*job); };
    // Lent last, once nothing but the thread's start can fail.
    job->google = translator.lend_google();
    try {
        m_seams.start_thread(std::move(body));
    } catch (...) {
        // No thread: the translator never left; the failure waits its back-off like a failed request.
        translator.give_back_google(std::move(job->google));
        note_answer(key, std::unexpected(caught_exception_error().context("failed to start a Google request")));
        return false;
    }
    m_running = std::move(job);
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
    if (m_running || !translator.has_google())
        return std::nullopt; // the answer of the request that runs comes first
    if (start_request(translator, trimmed, target_code, key))
        wait_for_answer();
    return known_answer(translator, trimmed, target_code, key);
}

} // namespace vexilo
