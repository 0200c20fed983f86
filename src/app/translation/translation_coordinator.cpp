/*
 * Debounces AI translation requests, runs each on a thread of its own and takes the answers back
 * on the calling thread. translate() compares the request key with the current one, takes finished
 * results, then returns the completed AI text or, if the deadline, the in-flight keys and the
 * thread limit allow, starts a request and returns the remembered error or an interim text. A
 * request thread reports by a message through the result channel, and the message's key decides
 * whether the answer still matters. Nothing here runs on a timer, so the owner has to keep
 * calling, with next_deadline() as the guide.
 */
#include "src/app/translation/translation_coordinator.h"

#include <algorithm>
#include <exception>

#include "src/app/translation/panel_text.h"
#include "src/base/caught_exception.h"

namespace vexilo {

std::string request_key(std::string_view text, std::string_view target_code, std::string_view target_name,
                        std::string_view ai_base_url, std::string_view ai_api_key)
{
    std::string key;
    key.reserve(target_code.size() + target_name.size() + ai_base_url.size() + ai_api_key.size() + text.size() + 4);
    key += target_code;
    key += '\n';
    key += target_name;
    key += '\n';
    key += ai_base_url;
    key += '\n';
    key += ai_api_key;
    key += '\n';
    // The text may hold line feeds of its own; in last place they cannot be mistaken for a
    // separator as long as the other parts have none.
    key += text;
    return key;
}

namespace {

AiResultMessage ai_request_message(AiRequestJob& job, const TranslatorFactory& make_translator)
{
    AiResultMessage message { job.request_key, std::unexpected(std::string()) };
    Result<Translator> translator = make_translator();
    if (!translator) {
        message.result = std::unexpected(translator.error().message());
    } else {
        // 1 is the index of the AI provider, the one translate_text() sends through the
        // coordinator.
        Result<std::string> result =
            translator->translate(1, job.text, job.target_code, job.target_name, job.ai_base_url, job.ai_api_key);
        if (result)
            message.result = std::move(*result);
        else
            message.result = std::unexpected(result.error().message());
    }
    return message;
}

} // namespace

void run_ai_request(AiRequestJob job, const TranslatorFactory& make_translator) noexcept
{
    try {
        // The job is lent, not moved, so its sender and key are still there for the error message
        // if this throws.
        job.result_sender.send(ai_request_message(job, make_translator));
    } catch (...) {
        // A throwing translator is a failed request like any other: the coordinator retries it after the
        // debounce delay. Should even this message not fit, the thread ends quietly.
        try {
            Error error = caught_exception_error().context("failed to run AI request");
            job.result_sender.send({ job.request_key, std::unexpected(error.to_string()) });
        } catch (...) {
        }
    }
}

namespace {

GoogleRequestSeams google_request_seams(const CoordinatorSeams& seams)
{
    return GoogleRequestSeams { seams.now, seams.start_google_thread ? seams.start_google_thread : seams.start_thread,
                                seams.google_answer_wait };
}

} // namespace

// Relies on the members' declaration order: the sender needs the receiver, and m_google reads
// m_seams, because the parameter has been moved from by then.
TranslationCoordinator::TranslationCoordinator(CoordinatorSeams seams)
    : m_seams(std::move(seams)), m_result_sender(m_result_receiver.sender()), m_google(google_request_seams(m_seams))
{
}

std::chrono::milliseconds ai_retry_delay(std::uint32_t failures) { return translation_retry_delay(failures); }

TranslationOutcome TranslationCoordinator::interim_translation(Translator& translator, std::string_view text,
                                                               std::string_view target_code)
{
    std::optional<Result<std::string>> google = m_google.translate(translator, text, target_code);
    // A Google error is dropped here, since this text only fills the time until the AI answers.
    if (google && *google)
        return { std::move(**google), false };
    // This can be the translation of an earlier text, which is why it is not marked as from_ai.
    if (!m_completed_text.empty())
        return { m_completed_text, false };
    return { std::string(waiting_for_typing_to_pause), false };
}

void TranslationCoordinator::start_request(std::string_view text, std::string_view target_code,
                                           std::string_view target_name, std::string_view ai_base_url,
                                           std::string_view ai_api_key, const std::string& key,
                                           std::chrono::steady_clock::time_point now,
                                           const std::function<void()>& on_ai_request_started)
{
    // Marks the key as busy so that later calls do not send it again. take_ai_results() clears it
    // when the answer arrives, the catch below when no thread could be started.
    m_in_flight_keys.insert(key);
    if (on_ai_request_started)
        on_ai_request_started();
    AiRequestJob job { m_result_sender,
                       std::string(text),
                       std::string(target_code),
                       std::string(target_name),
                       std::string(ai_base_url),
                       std::string(ai_api_key),
                       key };
    try {
        // The body moves its job out, so it can be run only once. The factory is copied in, so the
        // thread does not read m_seams.
        m_seams.start_thread(
            [job = std::move(job), make = m_seams.make_translator]() mutable { run_ai_request(std::move(job), make); });
    } catch (const std::exception&) {
        // No thread now (none could be started, or its body not be copied): release the key so the
        // request is tried again after the debounce delay.
        m_in_flight_keys.erase(key);
        // Not recorded in m_failures: the wait stays at the debounce delay and does not double.
        m_debounce_deadline = now + ai_debounce_delay;
    }
}

void TranslationCoordinator::take_ai_results(std::chrono::steady_clock::time_point now)
{
    for (AiResultMessage& message : m_result_receiver.try_receive_all()) {
        // Done for outdated keys as well, since each one occupies a place under
        // max_ai_requests_in_flight until its answer is taken.
        m_in_flight_keys.erase(message.request_key);
        // Compared before the key is moved into m_completed_key below.
        const bool current = message.request_key == m_current_key;
        if (!message.result) {
            // Sent again later, each time after twice the wait, so a failing or rate-limited endpoint is
            // not asked every debounce. An earlier text keeps its wait too, for when it comes back.
            const std::string& text = message.result.error();
            // The third failure in a row, for example, sets retry_at to now plus 4 s.
            const RecentFailures::Failure& failure = m_failures.record(
                message.request_key, Error(text.empty() ? std::string("failed to translate with the AI") : text), now);
            // Only the current key may move the deadline; otherwise the failure of an old text
            // would hold up the new one.
            if (current) {
                m_debounce_deadline = failure.retry_at;
                m_failure_unannounced = true;
            }
            continue;
        }
        // Drops the count too, so a later failure of this key starts again at 1 s.
        m_failures.forget(message.request_key);
        // An answer for a text that is no longer current is discarded, and the last completed
        // translation stays.
        if (current) {
            m_completed_key = std::move(message.request_key);
            m_completed_text = cap_panel_text(std::move(*message.result));
            m_debounce_deadline.reset();
            m_failure_unannounced = false;
        }
    }
}

void TranslationCoordinator::take_finished_requests()
{
    take_ai_results(m_seams.now());
    m_google.take_finished();
}

std::optional<std::chrono::steady_clock::time_point> TranslationCoordinator::next_deadline() const
{
    // A debounce already over is the next cycle's to act on: a back-off still to come goes before it.
    const std::optional<std::chrono::steady_clock::time_point> google = m_google.next_retry();
    // A time that stands alone is returned unchecked, so a debounce deadline already past can come
    // back as it is.
    if (!m_debounce_deadline || !google)
        return m_debounce_deadline ? m_debounce_deadline : google;
    // If the debounce ended 10 ms ago and Google may retry in 3 s, the result is the time 3 s
    // ahead; the minimum would give the past one.
    if (*m_debounce_deadline <= m_seams.now())
        return google;
    return std::min(*m_debounce_deadline, *google);
}

std::size_t TranslationCoordinator::in_flight_count()
{
    take_finished_requests();
    return m_in_flight_keys.size() + (m_google.in_flight() ? 1 : 0);
}

Result<TranslationOutcome> TranslationCoordinator::google_translation(Translator& translator, std::string_view text,
                                                                      std::string_view target_code)
{
    std::optional<Result<std::string>> google = m_google.translate(translator, text, target_code);
    // The outer optional has to be tested first: it is empty while the request runs, and only then
    // is there a result holding a text or an error.
    if (!google)
        return TranslationOutcome { std::string(translating_text), false };
    if (!*google)
        return std::unexpected(std::move(google->error()));
    return TranslationOutcome { std::move(**google), false };
}

Result<TranslationOutcome> TranslationCoordinator::translate(Translator& translator, std::string_view text,
                                                             std::string_view target_code, std::string_view target_name,
                                                             std::string_view ai_base_url, std::string_view ai_api_key,
                                                             const std::function<void()>& on_debounce_started,
                                                             const std::function<void()>& on_ai_request_started)
{
    std::string key = request_key(text, target_code, target_name, ai_base_url, ai_api_key);
    // One clock reading serves the whole call, so the new deadline, the failures taken and the
    // waiting check agree.
    const auto now = m_seams.now();

    if (key != m_current_key) {
        m_current_key = key;
        // Each change of key restarts the wait: changes at 0, 40 and 80 ms leave the deadline at
        // 180 ms, and the first two texts start no request.
        m_debounce_deadline = now + ai_debounce_delay;
        // A text that failed lately waits out its back-off as well.
        if (const RecentFailures::Failure* failure = m_failures.find(key))
            m_debounce_deadline = std::max(*m_debounce_deadline, failure->retry_at);
        // A pending notice belonged to the previous key; the callback below announces the new one.
        m_failure_unannounced = false;
        if (on_debounce_started)
            on_debounce_started();
    }

    // Comes after the key change so that answers are judged against the new key: one arriving for
    // a text that has just come back is kept.
    take_ai_results(now);
    m_google.take_finished();
    if (m_failure_unannounced) {
        m_failure_unannounced = false;
        if (on_debounce_started)
            on_debounce_started();
    }

    if (m_completed_key == key && !m_completed_text.empty())
        return TranslationOutcome { m_completed_text, true };

    const bool waiting = m_debounce_deadline && now < *m_debounce_deadline;
    // The passed deadline stays set while the request runs, so the in-flight check is what
    // prevents a second one. At the thread limit nothing is queued; a later call tries again with
    // whatever text is current then.
    if (!waiting && !m_in_flight_keys.contains(key) && m_in_flight_keys.size() < max_ai_requests_in_flight)
        start_request(text, target_code, target_name, ai_base_url, ai_api_key, key, now, on_ai_request_started);

    // The failure stays remembered while its retry runs, so the panel keeps the error instead of
    // switching to interim text and back.
    if (const RecentFailures::Failure* failure = m_failures.find(key))
        return std::unexpected(failure->error);
    return interim_translation(translator, text, target_code);
}

Result<TranslationOutcome> translate_text(Translator& translator, TranslationCoordinator& coordinator,
                                          std::int32_t provider_index, std::string_view text,
                                          std::string_view target_code, std::string_view target_name,
                                          std::string_view ai_base_url, std::string_view ai_api_key,
                                          const std::function<void()>& on_debounce_started,
                                          const std::function<void()>& on_ai_request_started)
{
    if (is_ai_provider(provider_index)) {
        Result<TranslationOutcome> outcome =
            coordinator.translate(translator, text, target_code, target_name, ai_base_url, ai_api_key,
                                  on_debounce_started, on_ai_request_started);
        // translate() cuts the AI text when storing it but not the interim Google text, so the cut
        // is made here for both.
        if (outcome)
            outcome->text = cap_panel_text(std::move(outcome->text));
        return outcome;
    }
    // google_translation() does not take AI answers, so requests started before a switch to Google
    // would otherwise keep their places.
    coordinator.take_finished_requests();
    Result<TranslationOutcome> outcome = coordinator.google_translation(translator, text, target_code);
    if (outcome)
        outcome->text = cap_panel_text(std::move(outcome->text));
    return outcome;
}

} // namespace vexilo
