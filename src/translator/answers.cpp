#include "src/translator/answers.h"

#include <nlohmann/json.hpp>

#include "src/base/utf.h"

namespace vexilo {
namespace {

using nlohmann::json;

// nlohmann's what() reads "[json.exception.parse_error.101] parse error at line 1, ..."; keep the text
// after the bracketed id.
std::string reader_error_text(const json::exception& error)
{
    std::string_view text = error.what();
    if (text.starts_with('[')) {
        if (const std::size_t close = text.find("] "); close != std::string_view::npos)
            text.remove_prefix(close + 2);
    }
    return std::string(text);
}

// Any body the reader refuses is an error of the body: text that is not JSON (parse_error) and valid JSON
// with a number beyond double range (out_of_range 406) alike.
Result<json> parse_json(std::string_view body)
{
    try {
        json value = json::parse(body);
        return value;
    } catch (const json::exception& error) {
        return make_error(reader_error_text(error));
    }
}

std::optional<std::string> non_blank(std::string_view text)
{
    const std::string_view trimmed = trim_unicode_whitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

std::optional<std::string> google_text(const json& root)
{
    if (!root.is_array() || root.empty() || !root[0].is_array())
        return std::nullopt;
    std::string result;
    for (const json& segment : root[0]) {
        if (!segment.is_array() || segment.empty())
            return std::nullopt;
        if (segment[0].is_string())
            result += segment[0].get_ref<const std::string&>();
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

std::optional<std::string> chat_text(const json& root)
{
    if (!root.is_object())
        return std::nullopt;
    const auto choices = root.find("choices");
    if (choices == root.end() || !choices->is_array() || choices->empty())
        return std::nullopt;
    const json& choice = (*choices)[0];
    if (!choice.is_object())
        return std::nullopt;
    const auto message = choice.find("message");
    if (message == choice.end() || !message->is_object())
        return std::nullopt;
    const auto content = message->find("content");
    if (content == message->end())
        return std::nullopt;
    if (content->is_string())
        return non_blank(content->get_ref<const std::string&>());
    if (content->is_array()) {
        std::string joined;
        for (const json& part : *content) {
            if (!part.is_object())
                continue;
            const auto text = part.find("text");
            if (text != part.end() && text->is_string())
                joined += text->get_ref<const std::string&>();
        }
        return non_blank(joined);
    }
    return std::nullopt;
}

} // namespace

Result<std::optional<std::string>> parse_google_answer(std::string_view body)
{
    Result<json> root = parse_json(body);
    if (!root)
        return std::unexpected(std::move(root.error()));
    return google_text(*root);
}

Result<std::optional<std::string>> parse_chat_answer(std::string_view body)
{
    Result<json> root = parse_json(body);
    if (!root)
        return std::unexpected(std::move(root.error()));
    return chat_text(*root);
}

std::string chat_request_body(std::string_view model, std::string_view system_message, std::string_view user_text)
{
    // json objects keep their members sorted by name, which is the order the endpoint is sent.
    json body = json::object();
    body["max_tokens"] = 512;
    body["messages"] = json::array({
        json { { "content", std::string(system_message) }, { "role", "system" } },
        json { { "content", std::string(user_text) }, { "role", "user" } },
    });
    body["model"] = std::string(model);
    body["stream"] = false;
    body["temperature"] = 0;
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace vexilo
