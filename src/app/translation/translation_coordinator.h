#pragma once
// The worker's single entry to translation.
//
// Google: the request runs on a thread of its own with the worker's Google translator lent to it
// (google_requests.h); the call waits a short while for the answer and otherwise shows "Translating..."
// until a later call takes it, so a hanging endpoint never holds up capture. A failed Google request is
// not sent again before its back-off. AI: answers at once with an interim Google result, waits until the
// request key has stayed the same for 100 ms, then runs the AI request on a detached thread of its own
// and hands its result out on a later call. At most two request threads run at a time; a text whose
// debounce ended while both run waits for one to end, and only the newest text is ever started, so texts
// typed in between are never sent. A failed request shows its error and is sent again after a delay that
// doubles from 1 s up to a minute; a new text starts afresh, and each of the last few failed texts keeps
// its own back-off and error for when it comes back. Finished requests are taken from their channels
// whichever provider is in use, so a request of the other provider never stays counted. The coordinator
// and the worker's Translator belong to the worker thread; request threads share only the result channels
// with it, and a Google request its job. A call never waits for the AI endpoint. Every text handed out is
// cut to what the panel can show.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "src/app/translation/google_requests.h"
#include "src/app/translation/result_channel.h"
#include "src/app/translation/retry_delay.h"
#include "src/base/error.h"
#include "src/translator/translator.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds ai_debounce_delay { 100 };
inline constexpr std::string_view waiting_for_typing_to_pause = "Waiting for typing to pause...";
// The panel's text while the Google request for the current text runs.
inline constexpr std::string_view translating_text = "Translating...";

// Request threads running at once. Each also holds its own HTTP sessions for the request's duration, at
// most the AI time-out.
inline constexpr std::size_t max_ai_requests_in_flight = 2;
inline constexpr std::chrono::milliseconds ai_retry_first_delay = retry_first_delay;
inline constexpr std::chrono::milliseconds ai_retry_max_delay = retry_max_delay;

// The wait before sending a text again after its failures-th failed request in a row (1 or more): 1 s,
// 2 s, 4 s and so on, at most a minute.
std::chrono::milliseconds ai_retry_delay(std::uint32_t failures);

struct TranslationOutcome {
    std::string text;
    // True only for a completed AI translation of exactly the current request.
    bool from_ai = false;

    bool operator==(const TranslationOutcome&) const = default;
};

struct AiRequestJob {
    ResultSender result_sender;
    std::string text;
    std::string target_code;
    std::string target_name;
    std::string ai_base_url;
    std::string ai_api_key;
    std::string request_key;
};

using TranslatorFactory = std::function<Result<Translator>()>;

// What the coordinator needs of the world, replaceable in tests.
struct CoordinatorSeams {
    std::function<std::chrono::steady_clock::time_point()> now;
    // Runs the body on a new detached thread; throws std::system_error when no thread can be started.
    std::function<void(std::function<void()>)> start_thread;
    // Builds the fresh Translator of one request thread.
    TranslatorFactory make_translator;
    // Starts the Google request threads; empty: as start_thread.
    std::function<void(std::function<void()>)> start_google_thread;
    // How long a call that starts a Google request waits for its answer.
    std::chrono::milliseconds google_answer_wait = vexilo::google_answer_wait;
};

// The steady clock, detached std::threads and Translator::make with these endpoints (Windows only).
CoordinatorSeams system_coordinator_seams(const TranslatorEndpoints& endpoints = {});

// The target code, target name, AI base URL, AI API key and text, joined by line feeds.
std::string request_key(std::string_view text, std::string_view target_code, std::string_view target_name,
                        std::string_view ai_base_url, std::string_view ai_api_key);

// The body of one request thread: a fresh Translator, one AI translation, one message back. An exception
// of the translator is sent back as the request's error; none leaves the thread.
void run_ai_request(AiRequestJob job, const TranslatorFactory& make_translator) noexcept;

class TranslationCoordinator {
public:
    // With system_coordinator_seams(endpoints) (Windows only).
    explicit TranslationCoordinator(const TranslatorEndpoints& endpoints = {});
    explicit TranslationCoordinator(CoordinatorSeams seams);

    // Fails only while the current text's last request failed (the text's own, also when it comes back
    // after others), with that request's error message, until a request for it succeeds. on_debounce_started runs when
    // the key changes and when a failure puts the request back to waiting, on_ai_request_started when a request thread
    // is started; both synchronously, on the calling thread.
    Result<TranslationOutcome> translate(Translator& translator, std::string_view text, std::string_view target_code,
                                         std::string_view target_name, std::string_view ai_base_url,
                                         std::string_view ai_api_key, const std::function<void()>& on_debounce_started,
                                         const std::function<void()>& on_ai_request_started);

    // The Google translation of the text; on failure, or while its request runs, the last AI
    // translation or "Waiting for typing to pause...". Never from_ai.
    TranslationOutcome interim_translation(Translator& translator, std::string_view text, std::string_view target_code);

    // The Google provider: its translation or error, or "Translating..." while its request runs.
    Result<TranslationOutcome> google_translation(Translator& translator, std::string_view text,
                                                  std::string_view target_code);

    // Takes the answers of finished request threads, AI and Google, without waiting.
    void take_finished_requests();
    // Request threads, AI and Google, whose answers are still to come (finished ones are taken first).
    std::size_t in_flight_count();
    // The sooner of when the current text's AI request may start (the end of its debounce or of the wait
    // after a failure) and when a failed Google text's back-off ends; none while neither waits.
    std::optional<std::chrono::steady_clock::time_point> next_deadline() const;

private:
    void take_ai_results(std::chrono::steady_clock::time_point now);
    void start_request(std::string_view text, std::string_view target_code, std::string_view target_name,
                       std::string_view ai_base_url, std::string_view ai_api_key, const std::string& key,
                       std::chrono::steady_clock::time_point now, const std::function<void()>& on_ai_request_started);

    CoordinatorSeams m_seams;
    ResultReceiver m_result_receiver;
    ResultSender m_result_sender;
    std::string m_current_key;
    std::string m_completed_key;
    std::string m_completed_text;
    // No request for the current key starts before it: the debounce, or the wait after a failure.
    std::optional<std::chrono::steady_clock::time_point> m_debounce_deadline;
    // The back-offs of the keys whose requests failed lately, each with its last error.
    RecentFailures m_failures;
    std::set<std::string> m_in_flight_keys;
    // A failure taken outside translate(), whose on_debounce_started the next call raises.
    bool m_failure_unannounced = false;
    GoogleRequests m_google;
};

// Provider 1 goes through the coordinator, which fails only with the current text's failed AI request;
// every other provider is Google (google_translation), which returns its error unchanged and calls
// neither callback. Finished requests of either provider are taken first. A text longer than the panel can show is cut
// (cap_panel_text).
Result<TranslationOutcome> translate_text(Translator& translator, TranslationCoordinator& coordinator,
                                          std::int32_t provider_index, std::string_view text,
                                          std::string_view target_code, std::string_view target_name,
                                          std::string_view ai_base_url, std::string_view ai_api_key,
                                          const std::function<void()>& on_debounce_started,
                                          const std::function<void()>& on_ai_request_started);

} // namespace vexilo
