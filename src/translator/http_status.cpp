#include "src/translator/http_client.h"

#include <charconv>

namespace vexilo {
namespace {

const char* reason_phrase(int status)
{
    switch (status) {
    case 300:
        return "Multiple Choices";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return nullptr;
    }
}

} // namespace

std::string http_status_text(int status)
{
    std::string text = std::to_string(status);
    if (const char* reason = reason_phrase(status)) {
        text += ' ';
        text += reason;
    }
    return text;
}

Error http_status_error(const std::string& display_host, int status)
{
    std::string cause = "HTTP status " + http_status_text(status);
    if (status >= 300 && status < 400)
        cause += " (redirects are not followed)";
    return Error(std::move(cause)).context("failed to get an answer from " + display_host);
}

Error body_too_large_error(const std::string& display_host, std::size_t max_body_bytes)
{
    constexpr std::size_t mebibyte = std::size_t { 1 } << 20;
    const std::string limit = max_body_bytes % mebibyte == 0 && max_body_bytes != 0
        ? std::to_string(max_body_bytes / mebibyte) + " MiB"
        : std::to_string(max_body_bytes) + " bytes";
    return Error("the answer is larger than " + limit).context("failed to get an answer from " + display_host);
}

std::optional<std::uint64_t> parse_content_length(std::string_view value)
{
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    if (value.empty())
        return std::nullopt;
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (error != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return length;
}

} // namespace vexilo
