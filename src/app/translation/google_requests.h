#pragma once
// The worker's Google translations, kept off the worker thread. The worker's Google translator (with its
// one-entry cache and its HTTP client) is lent to a detached request thread for one request and comes
// back with the answer, so at most one Google request runs at a time and a hanging endpoint holds up only
// that thread, for at most the request's time-out. The worker waits a short while for the answer, which a
// working endpoint gives within it, so the panel normally shows the translation in the cycle that asked;
// after that the text is pending and a later call takes the answer when it is there.
//
// A failed request is remembered with its error for its text and target code: the same text and target
// are not sent again before a wait of 1 s after the first failure in a row, doubling up to a minute (the
// AI requests' back-off), and meanwhile the call fails with that error. Another text or target is sent
// at once and keeps a back-off of its own (the last few are remembered). Worker thread only, but for the
// request threads, which share only their jobs and the answer channel with it.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/app/translation/result_channel.h"
#include "src/app/translation/retry_delay.h"
#include "src/base/error.h"
#include "src/translator/translator.h"

namespace vexilo {

// How long a call that started a Google request waits for its answer before the text counts as pending.
inline constexpr std::chrono::milliseconds google_answer_wait { 150 };

struct GoogleJob;
// Wakes a worker that waits for a request's answer; the answer itself stays in the request's job.
struct GoogleRequestEnded {};

struct GoogleRequestSeams {
    std::function<std::chrono::steady_clock::time_point()> now;
    // Runs the body on a new detached thread; throws std::system_error when no thread can be started.
    std::function<void(std::function<void()>)> start_thread;
    std::chrono::milliseconds answer_wait = google_answer_wait;
};

class GoogleRequests {
public:
    explicit GoogleRequests(GoogleRequestSeams seams);

    // The translation of the text, "Waiting for text..." for a blank one, the remembered error while its
    // back-off lasts, or nothing while its request runs (or another text's request still does). Takes the
    // Google translator from the Translator to lend it, and gives it back when its answer is taken.
    std::optional<Result<std::string>> translate(Translator& translator, std::string_view text,
                                                 std::string_view target_code);

    // Takes a finished request's answer, if there is one, without waiting; the translator comes back to
    // the Translator at the next call.
    void take_finished();
    bool in_flight() const { return m_running != nullptr; }
    // When the soonest back-off of a failed text ends; none while no back-off lasts.
    std::optional<std::chrono::steady_clock::time_point> next_retry() const
    {
        return m_failures.next_retry(m_seams.now());
    }

private:
    void wait_for_answer();
    void note_answer(const std::string& key, Result<std::string> result);
    std::optional<Result<std::string>> known_answer(Translator& translator, std::string_view trimmed,
                                                    std::string_view target_code, const std::string& key);
    bool start_request(Translator& translator, std::string_view trimmed, std::string_view target_code,
                       const std::string& key);

    GoogleRequestSeams m_seams;
    ChannelReceiver<GoogleRequestEnded> m_request_ended;
    // The request whose thread holds the lent translator, until its answer is taken.
    std::shared_ptr<GoogleJob> m_running;
    // Back from its request thread, for the Translator at the next call.
    std::unique_ptr<GoogleTranslator> m_returned;
    RecentFailures m_failures;
};

} // namespace vexilo
