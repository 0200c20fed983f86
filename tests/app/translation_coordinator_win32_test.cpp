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

// Real request threads and HTTP against local servers, Google answering "interim" and the AI endpoint
// failing with 503, on a clock that moves only when the test moves it.
struct FailingAiEndpoint {
    FailingAiEndpoint()
    {
        google_server.set_default(CannedReply::json(R"([[["interim"]]])"));
        ai_server.set_default(CannedReply::status_only(503));
    }

    CoordinatorSeams seams()
    {
        CoordinatorSeams seams = system_coordinator_seams();
        seams.now = [this] { return start + elapsed; };
        seams.make_translator = [endpoints = endpoints] { return Translator::make(endpoints); };
        // A call that sends a Google request waits for its answer however busy the machine is.
        seams.google_answer_wait = 10s;
        return seams;
    }

    Result<TranslationOutcome> call(const char* text)
    {
        return translate_text(*translator, coordinator, 1, text, "de", "German", ai_server.base_url() + "/v1",
                              "sk-test", {}, {});
    }

    HttpTestServer google_server;
    HttpTestServer ai_server;
    const TranslatorEndpoints endpoints { .google_base_url = google_server.base_url() };
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::milliseconds elapsed { 0 };
    TranslationCoordinator coordinator { seams() };
    Result<Translator> translator = Translator::make(endpoints);
};

TEST(TranslationCoordinatorOverHttp, FailingEndpointShowsItsErrorAndIsAskedAgainOnlyAfterASecond)
{
    FailingAiEndpoint world;
    ASSERT_TRUE(world.translator) << world.translator.error().to_string();
    std::chrono::milliseconds& elapsed = world.elapsed;
    HttpTestServer& ai_server = world.ai_server;
    TranslationCoordinator& coordinator = world.coordinator;
    const auto call = [&] { return world.call("hello"); };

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

// Texts taken in turn (the pointer moving between two words) on a failing endpoint: coming back to a text
// whose request failed shows its error and sends it again only when its own back-off has passed.
TEST(TranslationCoordinatorOverHttp, TextsTakenInTurnOnAFailingEndpointEachWaitTheirOwnBackOff)
{
    FailingAiEndpoint world;
    ASSERT_TRUE(world.translator) << world.translator.error().to_string();

    struct Visit {
        const char* text;
        int at_ms;
        bool shows_error; // else the interim Google text
        bool sends;       // a request for the text starts
    };
    // "one" fails at 100 ms and may go again at 1100 ms, "two" at 200 ms and 1200 ms.
    const Visit visits[] = {
        { "one", 0, false, false },   { "one", 100, false, true }, { "two", 100, false, false },
        { "two", 200, false, true },  { "one", 200, true, false }, { "one", 300, true, false },
        { "two", 300, true, false },  { "two", 400, true, false }, { "one", 400, true, false },
        { "one", 1099, true, false }, { "one", 1100, true, true }, { "two", 1100, true, false },
        { "two", 1199, true, false }, { "two", 1200, true, true },
    };
    const std::string endpoint_error =
        "failed to get an answer from 127.0.0.1:" + std::to_string(world.ai_server.port());
    std::size_t sent = 0;
    for (const Visit& visit : visits) {
        SCOPED_TRACE(std::string(visit.text) + " at " + std::to_string(visit.at_ms) + " ms");
        world.elapsed = std::chrono::milliseconds(visit.at_ms);
        Result<TranslationOutcome> outcome = world.call(visit.text);
        EXPECT_EQ(outcome ? outcome->text : outcome.error().to_string(),
                  visit.shows_error ? endpoint_error : "interim");
        EXPECT_FALSE(outcome && outcome->from_ai);
        ASSERT_EQ(world.coordinator.in_flight_count(), visit.sends ? 1u : 0u);
        if (visit.sends) {
            ++sent;
            // Loose bound: the request thread answers within the AI time-out.
            const auto give_up = std::chrono::steady_clock::now() + 10s;
            while (world.coordinator.in_flight_count() > 0 && std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(10ms);
            ASSERT_EQ(world.coordinator.in_flight_count(), 0u);
        }
        EXPECT_EQ(world.ai_server.request_count(), sent);
    }
}

} // namespace
} // namespace vexilo
