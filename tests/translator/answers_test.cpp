#include "src/translator/answers.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

TEST(ParseGoogleAnswer, JoinsStringPiecesAndSkipsOthers)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        { R"([[["A",null],["B","x"],[null],["C"]],null,"en"])", "ABC" },
        { R"([[["Hello ","Hallo"],["world","Welt"]]])", "Hello world" },
        { R"([[[1],[true],[[]],[{}],["Z"]]])", "Z" },
        { R"([[["A"],null]])", std::nullopt },
        { R"([[["A"],[]]])", std::nullopt },
        { R"([])", std::nullopt },
        { R"([null])", std::nullopt },
        { R"({"a":1})", std::nullopt },
        { R"([[[null]]])", std::nullopt },
        { R"([[]])", std::nullopt },
        { R"("text")", std::nullopt },
    };
    for (const auto& [body, expected] : cases) {
        Result<std::optional<std::string>> parsed = parse_google_answer(body);
        ASSERT_TRUE(parsed) << body;
        EXPECT_EQ(*parsed, expected) << body;
    }
}

TEST(ParseGoogleAnswer, BodyThatIsNotJsonIsAnError)
{
    Result<std::optional<std::string>> parsed = parse_google_answer("<html>busy</html>");
    ASSERT_FALSE(parsed);
    EXPECT_TRUE(parsed.error().message().starts_with("parse error at line 1, column 1")) << parsed.error().message();
}

TEST(ParseChatAnswer, ReadsFirstChoiceContent)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        { R"({"choices":[{"message":{"content":"  Xin chao \n"}}]})", "Xin chao" },
        { R"({"choices":[{"message":{"content":[{"text":" A"},{"type":"x"},{"text":"B "}]}}]})", "AB" },
        { R"({"choices":[{"message":{"content":[{"text":1},"s",{"text":"Q"}]}}]})", "Q" },
        { R"({"choices":[{"message":{"content":"   "}}]})", std::nullopt },
        { R"({"choices":[{"message":{"content":[]}}]})", std::nullopt },
        { R"({"choices":[{"message":{"content":null}}]})", std::nullopt },
        { R"({"choices":[{"message":{"content":5}}]})", std::nullopt },
        { R"({"choices":[{"message":{}}]})", std::nullopt },
        { R"({"choices":[{}]})", std::nullopt },
        { R"({"choices":[]})", std::nullopt },
        { R"({"choices":{}})", std::nullopt },
        { R"([1])", std::nullopt },
    };
    for (const auto& [body, expected] : cases) {
        Result<std::optional<std::string>> parsed = parse_chat_answer(body);
        ASSERT_TRUE(parsed) << body;
        EXPECT_EQ(*parsed, expected) << body;
    }
    EXPECT_FALSE(parse_chat_answer("not json"));
}

// A number beyond double range is valid JSON that the reader refuses; both answers report it as an error
// about the body, like any body that is not JSON, instead of letting the reader's exception escape.
TEST(ParseAnswers, NumberBeyondDoubleRangeIsAnErrorLikeABodyThatIsNotJson)
{
    const std::pair<Result<std::optional<std::string>> (*)(std::string_view), const char*> cases[] = {
        { parse_google_answer, R"([[["ok","src",null,null,1e400]],null,"en"])" },
        { parse_chat_answer, R"({"choices":[{"message":{"content":"ok"}}],"usage":{"n":1e400}})" },
        { parse_chat_answer, R"({"choices":[{"message":{"content":"ok"}}],"n":-1e400})" },
    };
    for (const auto& [parse, body] : cases) {
        Result<std::optional<std::string>> parsed = parse(body);
        ASSERT_FALSE(parsed) << body;
        EXPECT_TRUE(parsed.error().message().starts_with("number overflow parsing '")) << parsed.error().message();
    }
}

TEST(ChatRequestBody, IsCompactAndSorted)
{
    EXPECT_EQ(chat_request_body("cx/gpt-5.4", "sys \"q\"", "a\nb \xC3\xA9"),
              R"({"max_tokens":512,"messages":[{"content":"sys \"q\"","role":"system"},)"
              R"({"content":"a\nb )"
              "\xC3\xA9"
              R"(","role":"user"}],"model":"cx/gpt-5.4","stream":false,"temperature":0})");
}

TEST(ChatRequestBody, ReplacesInvalidUtf8InsteadOfFailing)
{
    const std::string body = chat_request_body("m", "s", "bad \xFF byte");
    EXPECT_NE(body.find("bad \xEF\xBF\xBD byte"), std::string::npos) << body;
}

} // namespace
} // namespace vexilo
