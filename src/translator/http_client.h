#pragma once
// A small blocking HTTP client for the translators.
//
// Guarantees: status 400..599 is an error, otherwise the body is read whole, up to a limit; a larger body
// is that request's error. Errors read like "failed to send request to HOST: <system message> (os error
// N)"; they name the host (and a non-default port) only, never the path, the query or a header value. The
// system implementation (WinHTTP) verifies TLS certificates, uses the system's proxy settings except for
// loopback hosts, and bounds each request by one deadline, the time-out from the start of the request
// (name resolution, connection, sending, the response headers and the body together). A client is used
// by one thread at a time; different clients may run on different threads.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/base/error.h"

namespace vexilo {

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
};

enum class FollowRedirects { no, yes };

// Far above any translation: an answer larger than this is refused, never parsed or shown.
inline constexpr std::size_t default_max_body_bytes = std::size_t { 1 } << 20;

struct HttpClientOptions {
    // The whole request, from its start to the last byte of the body.
    std::chrono::milliseconds timeout { 4000 };
    std::size_t max_body_bytes = default_max_body_bytes;
    std::string user_agent = "Vexilo/0.1";
    // With no a 3xx answer is an error naming its status, so nothing (a bearer key above all) is ever
    // carried to the host a redirect points at.
    FollowRedirects follow_redirects = FollowRedirects::yes;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Sends the request and returns the whole body of a successful answer.
    virtual Result<std::string> send(const HttpRequest& request) = 0;
};

// The system's client (WinHTTP). Defined on Windows only.
Result<std::unique_ptr<HttpClient>> make_system_http_client(const HttpClientOptions& options);

// "429 Too Many Requests": the code and the standard reason phrase (the code alone when it has none).
// The server's own reason text is never used, so nothing it sends ends up in an error.
std::string http_status_text(int status);

// The error for a status the client refuses (4xx, 5xx, and 3xx when redirects are not followed).
Error http_status_error(const std::string& display_host, int status);

// The error for a body over the limit: "failed to get an answer from HOST: the answer is larger than 1 MiB".
Error body_too_large_error(const std::string& display_host, std::size_t max_body_bytes);

// A Content-Length value as a number; none when it is not a plain decimal that fits 64 bits.
std::optional<std::uint64_t> parse_content_length(std::string_view value);

} // namespace vexilo
