// The translators' trimming, caching and error rules, with a scripted HTTP client.

#include "src/translator/translator.h"

#include <gtest/gtest.h>

#include "tests/support/fake_http_client.h"

namespace vexilo {
namespace {

using testing::FakeHttp;

Result<std::string> google_json(const char* body) { return std::string(body); }

struct GoogleFixture : ::testing::Test {
    std::shared_ptr<FakeHttp> http = FakeHttp::make();
    GoogleTranslator google { http->client(), "https://translate.example/" };
};

TEST_F(GoogleFixture, BlankTextWaitsAndSendsNothing)
{
    http->set_answer([](const HttpRequest&) { return google_json(R"([[["Hallo"]]])"); });
    ASSERT_EQ(*google.translate("hello", "de"), "Hallo");
    EXPECT_EQ(*google.translate(" \n\t\xC2\xA0 ", "de"), "Waiting for text...");
    EXPECT_EQ(*google.translate("", "de"), "Waiting for text...");
    EXPECT_EQ(http->request_count(), 1u);
}

TEST_F(GoogleFixture, TrimmedSameTextIsACacheHitAndOtherTargetSendsAgain)
{
    http->set_answer([](const HttpRequest&) { return google_json(R"([[["Hallo"]]])"); });
    ASSERT_EQ(*google.translate("hello", "de"), "Hallo");
    EXPECT_EQ(*google.translate("  hello \n", "de"), "Hallo");
    EXPECT_EQ(http->request_count(), 1u);
    EXPECT_EQ(*google.translate("hello", "fr"), "Hallo");
    EXPECT_EQ(http->request_count(), 2u);
    EXPECT_EQ(*google.translate("hello", "FR"), "Hallo");
    EXPECT_EQ(http->request_count(), 3u);
}

TEST_F(GoogleFixture, RequestIsAGetWithFiveQueryKeysInOrder)
{
    http->set_answer([](const HttpRequest&) { return google_json(R"([[["x"]]])"); });
    ASSERT_TRUE(google.translate(" a & b ", "zh-CN"));
    const std::vector<HttpRequest> requests = http->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].url,
              "https://translate.example/translate_a/single?client=gtx&sl=auto&tl=zh-CN&dt=t&q=a+%26+b");
    EXPECT_TRUE(requests[0].headers.empty());
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(GoogleFixture, UnexpectedShapeGivesTheTextBackAndIsCached)
{
    for (const char* body : { "[]", "[null]", R"({"a":1})", R"([[["A"],null]])" }) {
        GoogleTranslator fresh { http->client(), "https://t.example" };
        http->set_answer([body](const HttpRequest&) { return google_json(body); });
        const std::size_t before = http->request_count();
        EXPECT_EQ(*fresh.translate(" input ", "de"), "input") << body;
        EXPECT_EQ(*fresh.translate("input", "de"), "input") << body;
        EXPECT_EQ(http->request_count(), before + 1) << body;
    }
}

TEST_F(GoogleFixture, FailureKeepsTheCacheAndIsNotCached)
{
    http->set_answer([](const HttpRequest&) { return google_json(R"([[["Eins"]]])"); });
    ASSERT_EQ(*google.translate("one", "de"), "Eins");
    http->set_answer([](const HttpRequest&) -> Result<std::string> {
        return std::unexpected(http_status_error("translate.example", 429));
    });
    Result<std::string> failed = google.translate("two", "de");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(),
              "failed to get an answer from translate.example: HTTP status 429 Too Many Requests");
    EXPECT_FALSE(google.translate("two", "de"));
    EXPECT_EQ(http->request_count(), 3u);
    EXPECT_EQ(*google.translate("one", "de"), "Eins");
    EXPECT_EQ(http->request_count(), 3u);
}

TEST_F(GoogleFixture, BodyThatIsNotJsonIsAnErrorNamingTheHost)
{
    http->set_answer([](const HttpRequest&) { return google_json("<html>"); });
    Result<std::string> failed = google.translate("one", "de");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "failed to read the answer from translate.example as JSON");
    EXPECT_TRUE(failed.error().chain()[1].starts_with("parse error at line 1")) << failed.error().to_string();
}

TEST(AiTexts, ChatCompletionsUrlDropsEveryTrailingSlash)
{
    EXPECT_EQ(chat_completions_url("http://h/v1"), "http://h/v1/chat/completions");
    EXPECT_EQ(chat_completions_url("http://h/v1//"), "http://h/v1/chat/completions");
    EXPECT_EQ(chat_completions_url("http://h"), "http://h/chat/completions");
}

TEST(AiTexts, SystemPromptNamesTheLanguage)
{
    EXPECT_EQ(system_prompt("Vietnamese", "vi"),
              "Translate the user's text into Vietnamese (vi) naturally and contextually. Preserve names, numbers, "
              "code, URLs, and placeholders. If the text is incomplete because it is being typed live, translate "
              "the best current meaning. Output only the translation.");
}

struct AiFixture : ::testing::Test {
    std::shared_ptr<FakeHttp> http = FakeHttp::make();
    AiTranslator ai { http->client() };

    void answer_with(const char* body)
    {
        http->set_answer([body](const HttpRequest&) { return Result<std::string>(std::string(body)); });
    }
    Result<std::string> call(std::string_view text = "hello", std::string_view base = "http://ai.example/v1",
                             std::string_view key = "k", std::string_view model = "m", std::string_view name = "German")
    {
        return ai.translate(text, "de", name, base, key, model);
    }
};

TEST_F(AiFixture, InputChecksComeInOrderAndLeaveTheCache)
{
    answer_with(R"({"choices":[{"message":{"content":"Hallo"}}]})");
    EXPECT_EQ(*call("  ", "", ""), "Waiting for text...");
    EXPECT_EQ(call("hi", " ", " ").error().to_string(), "AI base URL is empty");
    EXPECT_EQ(call("hi", "http://x", "\t").error().to_string(), "AI API key is empty");
    EXPECT_EQ(http->request_count(), 0u);
}

TEST_F(AiFixture, RequestCarriesTrimmedKeyAndSortedBody)
{
    answer_with(R"({"choices":[{"message":{"content":"Hallo"}}]})");
    ASSERT_EQ(*call(" hello ", "  http://ai.example/v1// ", " sk-1 ", "cx/gpt-5.4"), "Hallo");
    const HttpRequest request = http->requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "http://ai.example/v1/chat/completions");
    ASSERT_EQ(request.headers.size(), 2u);
    EXPECT_EQ(request.headers[0].name, "Authorization");
    EXPECT_EQ(request.headers[0].value, "Bearer sk-1");
    EXPECT_EQ(request.headers[1].name, "Content-Type");
    EXPECT_EQ(request.headers[1].value, "application/json");
    EXPECT_EQ(
        request.body,
        R"({"max_tokens":512,"messages":[{"content":")" + system_prompt("German", "de") +
            R"(","role":"system"},{"content":"hello","role":"user"}],"model":"cx/gpt-5.4","stream":false,"temperature":0})");
    // Same inputs after trimming: a cache hit. The base URL is compared as set, slashes and all.
    EXPECT_EQ(*call("hello", "http://ai.example/v1//", "sk-1", "cx/gpt-5.4"), "Hallo");
    EXPECT_EQ(http->request_count(), 1u);
    EXPECT_EQ(*call("hello", "http://ai.example/v1", "sk-1", "cx/gpt-5.4"), "Hallo");
    EXPECT_EQ(http->request_count(), 2u);
    EXPECT_EQ(http->requests().at(1).url, "http://ai.example/v1/chat/completions");
}

TEST_F(AiFixture, FailureIsRememberedUntilAnInputChanges)
{
    answer_with(R"({"choices":[]})");
    EXPECT_EQ(call().error().to_string(), "AI response did not contain translated text");
    EXPECT_EQ(call().error().to_string(), "AI response did not contain translated text");
    EXPECT_EQ(http->request_count(), 1u);

    EXPECT_FALSE(call("hello", "http://ai.example/v1", "k", "other-model"));
    EXPECT_EQ(http->request_count(), 2u);
    EXPECT_FALSE(call("hello", "http://ai.example/v1", "k", "other-model", "Deutsch"));
    EXPECT_EQ(http->request_count(), 3u);

    http->set_answer([](const HttpRequest&) -> Result<std::string> {
        return std::unexpected(
            Error("The operation timed out (os error 12002)").context("failed to send request to ai.example"));
    });
    EXPECT_EQ(call("new").error().to_string(),
              "failed to send request to ai.example: The operation timed out (os error 12002)");
    // The remembered text is the error's own message, without its causes.
    EXPECT_EQ(call("new").error().to_string(), "failed to send request to ai.example");
    EXPECT_EQ(http->request_count(), 4u);
}

TEST_F(AiFixture, SuccessAfterFailureClearsTheError)
{
    answer_with("not json");
    EXPECT_EQ(call().error().message(), "failed to read the answer from ai.example as JSON");
    answer_with(R"({"choices":[{"message":{"content":"Hallo"}}]})");
    EXPECT_EQ(*call("hello", "http://ai.example/v1", "k2"), "Hallo");
    EXPECT_EQ(*call("hello", "http://ai.example/v1", "k2"), "Hallo");
    EXPECT_EQ(http->request_count(), 2u);
}

TEST(TranslatorPair, ProviderOneIsAiEveryOtherIndexGoogle)
{
    auto google_http = FakeHttp::make();
    auto ai_http = FakeHttp::make();
    google_http->set_answer([](const HttpRequest& r) {
        return Result<std::string>(R"([[["G:)" + std::to_string(r.url.size()) + R"("]]])");
    });
    ai_http->set_answer(
        [](const HttpRequest&) { return Result<std::string>(R"({"choices":[{"message":{"content":"AI"}}]})"); });
    Translator translator(GoogleTranslator(google_http->client(), "https://g"), AiTranslator(ai_http->client()));

    EXPECT_EQ(*translator.translate(1, "x", "de", "German", "http://ai/v1", "k"), "AI");
    EXPECT_NE(ai_http->requests().at(0).body.find(R"("model":"cx/gpt-5.4")"), std::string::npos);
    for (std::int32_t provider : { 0, 2, -1 }) {
        EXPECT_TRUE(translator.translate(provider, "y", "de", "", "", "").value().starts_with("G:")) << provider;
        EXPECT_STREQ(provider_display_name(provider), "Google");
        EXPECT_FALSE(is_ai_provider(provider));
    }
    EXPECT_STREQ(provider_display_name(1), "AI");
    EXPECT_EQ(google_http->request_count(), 1u);
    EXPECT_EQ(ai_http->request_count(), 1u);
}

} // namespace
} // namespace vexilo
