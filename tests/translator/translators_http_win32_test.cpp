// The translators over the real WinHTTP client against a local HTTP server.

#include "src/translator/translator.h"

#include <gtest/gtest.h>

#include "tests/support/http_test_server.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::HttpTestServer;

std::string host_of(const HttpTestServer& server) { return "127.0.0.1:" + std::to_string(server.port()); }

GoogleTranslator google_for(const HttpTestServer& server, std::chrono::milliseconds timeout = google_request_timeout)
{
    Result<GoogleTranslator> google = GoogleTranslator::make(server.base_url() + "/", timeout);
    EXPECT_TRUE(google) << google.error().to_string();
    return std::move(*google);
}

AiTranslator ai_client(std::chrono::milliseconds timeout = ai_request_timeout)
{
    Result<AiTranslator> ai = AiTranslator::make(timeout);
    EXPECT_TRUE(ai) << ai.error().to_string();
    return std::move(*ai);
}

constexpr const char* chat_answer = R"({"choices":[{"message":{"role":"assistant","content":" Hallo Welt "}}]})";

TEST(GoogleOverHttp, SendsExactRequestAndJoinsSegments)
{
    HttpTestServer server;
    server.set_default(CannedReply::json(R"([[["A",null],["B","x"],[null,null],["C","y"]],null,"en"])"));
    GoogleTranslator google = google_for(server);

    Result<std::string> result = google.translate("  a & b\n", "zh-CN");
    ASSERT_TRUE(result) << result.error().to_string();
    EXPECT_EQ(*result, "ABC");
    EXPECT_EQ(*google.translate("a & b", "zh-CN"), "ABC");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/translate_a/single?client=gtx&sl=auto&tl=zh-CN&dt=t&q=a+%26+b");
    EXPECT_EQ(requests[0].header("User-Agent"), "Vexilo/0.1");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_FALSE(requests[0].has_header("Authorization"));
}

TEST(GoogleOverHttp, NonAsciiTextIsPercentEncodedUtf8)
{
    HttpTestServer server;
    GoogleTranslator google = google_for(server);
    ASSERT_TRUE(google.translate("Grüße 你好", "en"));
    const std::string target = server.requests().at(0).target;
    EXPECT_TRUE(target.ends_with("&q=Gr%C3%BC%C3%9Fe+%E4%BD%A0%E5%A5%BD")) << target;
    EXPECT_EQ(testing::query_value(target, "q"), "Grüße 你好");
}

TEST(GoogleOverHttp, ErrorStatusIsAnErrorAndNeverCached)
{
    for (int status : { 429, 503 }) {
        HttpTestServer server;
        GoogleTranslator google = google_for(server);
        server.enqueue(CannedReply::json(R"([[["Eins"]]])"));
        ASSERT_EQ(*google.translate("one", "de"), "Eins");

        server.set_default(CannedReply::status_only(status));
        Result<std::string> failed = google.translate("two", "de");
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().to_string(),
                  "failed to get an answer from " + host_of(server) + ": HTTP status " + http_status_text(status));
        EXPECT_FALSE(google.translate("two", "de"));
        EXPECT_EQ(server.request_count(), 3u);
        EXPECT_EQ(*google.translate("one", "de"), "Eins");
        EXPECT_EQ(server.request_count(), 3u);
    }
}

TEST(GoogleOverHttp, BodyThatIsNotJsonIsAnError)
{
    HttpTestServer server;
    server.set_default(CannedReply::json("<html>rate limited</html>"));
    GoogleTranslator google = google_for(server);
    Result<std::string> failed = google.translate("one", "de");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "failed to read the answer from " + host_of(server) + " as JSON");
    EXPECT_NE(failed.error().to_string().find("parse error at line 1, column 1"), std::string::npos);
    EXPECT_FALSE(google.translate("one", "de"));
    EXPECT_EQ(server.request_count(), 2u);
}

TEST(GoogleOverHttp, UnexpectedShapeGivesTheInputAndIsCached)
{
    HttpTestServer server;
    server.set_default(CannedReply::json(R"({"sentences":[]})"));
    GoogleTranslator google = google_for(server);
    EXPECT_EQ(*google.translate(" input ", "de"), "input");
    EXPECT_EQ(*google.translate("input", "de"), "input");
    EXPECT_EQ(server.request_count(), 1u);
}

TEST(GoogleOverHttp, SlowAnswerTimesOut)
{
    HttpTestServer server;
    server.set_default(CannedReply::slow(20s, R"([[["late"]]])"));
    GoogleTranslator google = google_for(server, 400ms);
    Result<std::string> failed = google.translate("one", "de");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "failed to send request to " + host_of(server));
    EXPECT_NE(failed.error().to_string().find("The operation timed out (os error"), std::string::npos)
        << failed.error().to_string();
}

TEST(GoogleOverHttp, ClosedPortFailsToSend)
{
    std::string base;
    std::string host;
    {
        HttpTestServer server;
        base = server.base_url();
        host = host_of(server);
    }
    Result<GoogleTranslator> google = GoogleTranslator::make(base, 2s);
    ASSERT_TRUE(google);
    Result<std::string> failed = google->translate("one", "de");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "failed to send request to " + host);
    ASSERT_EQ(failed.error().chain().size(), 2u);
    EXPECT_TRUE(failed.error().chain()[1].ends_with(")")) << failed.error().to_string();
}

TEST(GoogleOverHttp, HttpsUrlSpeaksTlsAndFailsAgainstAPlainServer)
{
    HttpTestServer server;
    const std::string https_base = "https://127.0.0.1:" + std::to_string(server.port());
    Result<GoogleTranslator> google = GoogleTranslator::make(https_base, 1s);
    ASSERT_TRUE(google);
    Result<std::string> failed = google->translate("one", "de");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "failed to send request to " + host_of(server));
    EXPECT_EQ(server.request_count(), 0u) << "a plain HTTP request reached the server";
}

TEST(GoogleOverHttp, FollowsRedirects)
{
    HttpTestServer target;
    target.set_default(CannedReply::json(R"([[["moved"]]])"));
    HttpTestServer server;
    server.set_default(CannedReply::redirect(target.base_url() + "/translate_a/single?q=x"));
    GoogleTranslator google = google_for(server);
    Result<std::string> result = google.translate("one", "de");
    ASSERT_TRUE(result) << result.error().to_string();
    EXPECT_EQ(*result, "moved");
    EXPECT_EQ(target.request_count(), 1u);
}

TEST(AiOverHttp, SendsExactRequestToTrimmedBaseUrl)
{
    HttpTestServer server;
    server.set_default(CannedReply::json(chat_answer));
    AiTranslator ai = ai_client();

    Result<std::string> result =
        ai.translate(" Hello world ", "de", "German", "  " + server.base_url() + "/v1// ", " sk-test ", "cx/gpt-5.4");
    ASSERT_TRUE(result) << result.error().to_string();
    EXPECT_EQ(*result, "Hallo Welt");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/v1/chat/completions");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("User-Agent"), "Vexilo/0.1");
    EXPECT_EQ(requests[0].body,
              R"({"max_tokens":512,"messages":[{"content":"Translate the user's text into German (de) naturally and )"
              R"(contextually. Preserve names, numbers, code, URLs, and placeholders. If the text is incomplete )"
              R"(because it is being typed live, translate the best current meaning. Output only the translation.",)"
              R"("role":"system"},{"content":"Hello world","role":"user"}],"model":"cx/gpt-5.4","stream":false,)"
              R"("temperature":0})");

    EXPECT_EQ(*ai.translate("Hello world", "de", "German", server.base_url() + "/v1// ", "sk-test", "cx/gpt-5.4"),
              "Hallo Welt");
    EXPECT_EQ(server.request_count(), 1u);
}

TEST(AiOverHttp, FailuresAreRememberedAndNeverShowTheKey)
{
    const std::string key = "sk-secret-123";
    struct Case {
        CannedReply reply;
        std::string message_start;
    };
    const Case cases[] = {
        { CannedReply::status_only(503), "failed to get an answer from " },
        { CannedReply::status_only(429), "failed to get an answer from " },
        { CannedReply::json("not json"), "failed to read the answer from " },
        { CannedReply::json(R"({"choices":[]})"), "AI response did not contain translated text" },
        { CannedReply::json(R"({"choices":[{"message":{"content":"   "}}]})"),
          "AI response did not contain translated text" },
    };
    for (const Case& c : cases) {
        HttpTestServer server;
        server.set_default(c.reply);
        AiTranslator ai = ai_client();
        Result<std::string> first = ai.translate("hello", "de", "German", server.base_url() + "/v1", key, "m");
        ASSERT_FALSE(first);
        EXPECT_TRUE(first.error().message().starts_with(c.message_start)) << first.error().to_string();
        EXPECT_EQ(first.error().to_string().find(key), std::string::npos);
        Result<std::string> second = ai.translate("hello", "de", "German", server.base_url() + "/v1", key, "m");
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().to_string(), first.error().message());
        EXPECT_EQ(server.request_count(), 1u);
    }
}

TEST(AiOverHttp, RedirectIsAnErrorAndTheKeyStaysHome)
{
    HttpTestServer elsewhere;
    elsewhere.set_default(CannedReply::json(chat_answer));
    HttpTestServer server;
    server.set_default(CannedReply::redirect(elsewhere.base_url() + "/v1/chat/completions"));
    AiTranslator ai = ai_client();

    Result<std::string> failed = ai.translate("hello", "de", "German", server.base_url() + "/v1", "sk-secret", "m");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(),
              "failed to get an answer from " + host_of(server) +
                  ": HTTP status 302 Found (redirects are not followed)");
    EXPECT_EQ(server.request_count(), 1u);
    EXPECT_EQ(elsewhere.request_count(), 0u);
}

TEST(AiOverHttp, SlowAnswerTimesOut)
{
    HttpTestServer server;
    server.set_default(CannedReply::slow(20s, chat_answer));
    AiTranslator ai = ai_client(400ms);
    Result<std::string> failed = ai.translate("hello", "de", "German", server.base_url(), "k", "m");
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().to_string().find("timed out"), std::string::npos) << failed.error().to_string();
}

TEST(AiOverHttp, KeyWithLineBreakIsRefusedWithoutShowingIt)
{
    HttpTestServer server;
    AiTranslator ai = ai_client();
    Result<std::string> failed =
        ai.translate("hello", "de", "German", server.base_url(), "sk-1\r\nX-Injected: yes", "m");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string().find("sk-1"), std::string::npos) << failed.error().to_string();
    EXPECT_EQ(failed.error().to_string().find("Injected"), std::string::npos) << failed.error().to_string();
    EXPECT_EQ(server.request_count(), 0u);
}

TEST(TranslatorOverHttp, PairDispatchesByProvider)
{
    HttpTestServer google_server;
    google_server.set_default(CannedReply::json(R"([[["G"]]])"));
    HttpTestServer ai_server;
    ai_server.set_default(CannedReply::json(chat_answer));
    TranslatorEndpoints endpoints;
    endpoints.google_base_url = google_server.base_url();
    Result<Translator> translator = Translator::make(endpoints);
    ASSERT_TRUE(translator) << translator.error().to_string();

    EXPECT_EQ(*translator->translate(0, "x", "de", "German", ai_server.base_url(), "k"), "G");
    EXPECT_EQ(*translator->translate(1, "x", "de", "German", ai_server.base_url(), "k"), "Hallo Welt");
    EXPECT_NE(ai_server.requests().at(0).body.find(R"("model":"cx/gpt-5.4")"), std::string::npos);
    EXPECT_EQ(google_server.request_count(), 1u);
}

} // namespace
} // namespace vexilo
