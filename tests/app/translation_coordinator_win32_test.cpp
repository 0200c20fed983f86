// The coordinator with real request threads and the system HTTP client against local servers.

#include "src/app/translation/translation_coordinator.h"

#include <thread>

#include <gtest/gtest.h>

#include "tests/support/http_test_server.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::HttpTestServer;

TEST(TranslationCoordinatorOverHttp, InterimGoogleThenTheAiTranslation)
{
    HttpTestServer google_server;
    google_server.set_default(CannedReply::json(R"([[["interim"]]])"));
    HttpTestServer ai_server;
    ai_server.set_default(CannedReply::json(R"({"choices":[{"message":{"content":"final"}}]})"));

    TranslatorEndpoints endpoints;
    endpoints.google_base_url = google_server.base_url();
    CoordinatorSeams seams = system_coordinator_seams(endpoints);
    // The first call waits for the interim Google answer however busy the machine is.
    seams.google_answer_wait = 10s;
    TranslationCoordinator coordinator(std::move(seams));
    Result<Translator> translator = Translator::make(endpoints);
    ASSERT_TRUE(translator) << translator.error().to_string();

    int debounces = 0;
    int requests = 0;
    const auto call = [&] {
        return translate_text(
            *translator, coordinator, 1, "hello", "de", "German", ai_server.base_url() + "/v1", "sk-test",
            [&] { ++debounces; }, [&] { ++requests; });
    };
    Result<TranslationOutcome> first = call();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (TranslationOutcome { "interim", false }));

    // Loose bound: the request thread answers within the AI time-out.
    TranslationOutcome outcome;
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!outcome.from_ai && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(10ms);
        outcome = *call();
    }
    EXPECT_EQ(outcome, (TranslationOutcome { "final", true }));
    EXPECT_EQ(debounces, 1);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(ai_server.request_count(), 1u);
    EXPECT_EQ(ai_server.requests().at(0).header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(google_server.request_count(), 1u);
}

TEST(TranslationCoordinatorOverHttp, FailingEndpointShowsItsErrorAndIsAskedAgainOnlyAfterASecond)
{
    HttpTestServer google_server;
    google_server.set_default(CannedReply::json(R"([[["interim"]]])"));
    HttpTestServer ai_server;
    ai_server.set_default(CannedReply::status_only(503));

    TranslatorEndpoints endpoints;
    endpoints.google_base_url = google_server.base_url();
    // Real request threads and HTTP, on a clock that moves only when the test moves it.
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::milliseconds elapsed { 0 };
    CoordinatorSeams seams = system_coordinator_seams();
    seams.now = [&] { return start + elapsed; };
    seams.make_translator = [endpoints] { return Translator::make(endpoints); };
    TranslationCoordinator coordinator(std::move(seams));
    Result<Translator> translator = Translator::make(endpoints);
    ASSERT_TRUE(translator) << translator.error().to_string();
    const auto call = [&] {
        return translate_text(*translator, coordinator, 1, "hello", "de", "German", ai_server.base_url() + "/v1",
                              "sk-test", {}, {});
    };

    ASSERT_TRUE(call());
    elapsed = 100ms;
    ASSERT_TRUE(call()); // the request starts
    // Loose bound: the request thread answers within the AI time-out.
    Result<TranslationOutcome> outcome = call();
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (outcome && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(10ms);
        outcome = call();
    }
    ASSERT_FALSE(outcome) << outcome->text;
    EXPECT_EQ(outcome.error().to_string(),
              "failed to get an answer from 127.0.0.1:" + std::to_string(ai_server.port()));
    EXPECT_EQ(ai_server.request_count(), 1u);

    elapsed += 999ms;
    EXPECT_FALSE(call());
    EXPECT_EQ(coordinator.in_flight_count(), 0u);
    elapsed += 1ms;
    EXPECT_FALSE(call());
    EXPECT_EQ(coordinator.in_flight_count(), 1u);

    // The second request's answer, before the servers go.
    const auto second_give_up = std::chrono::steady_clock::now() + 10s;
    while (coordinator.in_flight_count() > 0 && std::chrono::steady_clock::now() < second_give_up) {
        std::this_thread::sleep_for(10ms);
        (void)call();
    }
    EXPECT_EQ(ai_server.request_count(), 2u);
}

} // namespace
} // namespace vexilo
