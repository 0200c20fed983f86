#pragma once
// URL pieces for the translators' HTTP requests: form-URL encoding of query strings and the split of an
// http(s) URL into what WinHTTP wants. Portable; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/base/error.h"

namespace vexilo {

// application/x-www-form-urlencoded: ASCII letters, digits and "*-._" stay, a space becomes "+", every
// other byte (all of UTF-8's non-ASCII bytes included) becomes %XX with upper-case hex digits.
std::string form_url_encode(std::string_view text);

// "k1=v1&k2=v2..." in the given order, keys and values form-URL-encoded.
std::string form_url_query(const std::vector<std::pair<std::string_view, std::string_view>>& pairs);

struct ParsedUrl {
    bool secure = false;        // https
    std::string host;           // without brackets for IPv6 literals
    std::uint16_t port = 0;     // explicit or the scheme's default
    std::string path_and_query; // starts with "/", ASCII only (other bytes percent-encoded), no fragment

    // "host" or "host:port" when the port is not the scheme's default; never holds the path or query.
    std::string display_host() const;
    // 127.0.0.0/8, ::1 and "localhost".
    bool is_loopback() const;
};

// Accepts http:// and https:// URLs (scheme case-insensitive). Errors never repeat the URL, which may
// carry secrets in its query.
Result<ParsedUrl> parse_url(std::string_view url);

// ParsedUrl::display_host of the URL, or "the server" when it does not parse.
std::string display_host_of(std::string_view url);

} // namespace vexilo
