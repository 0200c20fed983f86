#include "src/translator/url.h"

#include <algorithm>
#include <cctype>

namespace vexilo {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

bool is_ascii_alnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void append_percent(std::string& out, unsigned char c)
{
    out += '%';
    out += hex_digits[c >> 4];
    out += hex_digits[c & 0x0F];
}

std::string lower_ascii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Keeps what is already legal in a request target and percent-encodes the rest (spaces, controls,
// non-ASCII bytes), so the bytes on the wire are exactly these.
void append_encoded_target(std::string& out, std::string_view target)
{
    for (unsigned char c : target) {
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}')
            append_percent(out, c);
        else
            out += static_cast<char>(c);
    }
}

} // namespace

std::string form_url_encode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (is_ascii_alnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else
            append_percent(out, c);
    }
    return out;
}

std::string form_url_query(const std::vector<std::pair<std::string_view, std::string_view>>& pairs)
{
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty())
            out += '&';
        out += form_url_encode(key);
        out += '=';
        out += form_url_encode(value);
    }
    return out;
}

std::string ParsedUrl::display_host() const
{
    const bool bracket = host.find(':') != std::string::npos;
    std::string out;
    if (bracket) {
        out += '[';
        out += host;
        out += ']';
    } else {
        out = host;
    }
    if (port != (secure ? 443 : 80)) {
        out += ':';
        out += std::to_string(port);
    }
    return out;
}

bool ParsedUrl::is_loopback() const
{
    const std::string name = lower_ascii(host);
    if (name == "localhost" || name == "::1")
        return true;
    // A dotted IPv4 address in 127.0.0.0/8, not a name such as "127.example.com".
    return name.starts_with("127.") &&
        std::all_of(name.begin(), name.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

Result<ParsedUrl> parse_url(std::string_view url)
{
    ParsedUrl parsed;
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos)
        return make_error("invalid URL: it must start with http:// or https://");
    const std::string scheme = lower_ascii(url.substr(0, scheme_end));
    if (scheme == "https")
        parsed.secure = true;
    else if (scheme != "http")
        return make_error("invalid URL: it must start with http:// or https://");

    std::string_view rest = url.substr(scheme_end + 3);
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    const std::size_t authority_end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authority_end);
    std::string_view target = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);

    if (authority.find('@') != std::string_view::npos)
        return make_error("invalid URL: user names and passwords in the URL are not supported");

    std::string_view port_text;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return make_error("invalid URL: unclosed IPv6 address");
        parsed.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return make_error("invalid URL: bad host");
            port_text = after.substr(1);
        }
    } else {
        const std::size_t colon = authority.rfind(':');
        parsed.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            port_text = authority.substr(colon + 1);
    }
    if (parsed.host.empty())
        return make_error("invalid URL: the host is missing");
    for (unsigned char c : parsed.host) {
        if (c <= 0x20 || c == 0x7F || c == '/' || c == '\\')
            return make_error("invalid URL: bad host");
    }

    parsed.port = parsed.secure ? 443 : 80;
    if (!port_text.empty()) {
        unsigned value = 0;
        for (char c : port_text) {
            if (c < '0' || c > '9' || value > 65535)
                return make_error("invalid URL: bad port");
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535)
            return make_error("invalid URL: bad port");
        parsed.port = static_cast<std::uint16_t>(value);
    }

    if (target.empty() || target.front() == '?')
        parsed.path_and_query.push_back('/');
    append_encoded_target(parsed.path_and_query, target);
    return parsed;
}

std::string display_host_of(std::string_view url)
{
    Result<ParsedUrl> parsed = parse_url(url);
    return parsed ? parsed->display_host() : std::string("the server");
}

} // namespace vexilo
