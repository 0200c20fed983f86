#include "src/translator/url.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

TEST(FormUrlEncode, EncodesLikeHtmlForms)
{
    const std::pair<const char*, const char*> cases[] = {
        { "a & b", "a+%26+b" },
        { "AZaz09*-._", "AZaz09*-._" },
        { "~!'()/?=+%", "%7E%21%27%28%29%2F%3F%3D%2B%25" },
        { "\xC3\xA9\xE4\xB8\xAD", "%C3%A9%E4%B8%AD" },
        { "line\nbreak\t", "line%0Abreak%09" },
        { "", "" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(form_url_encode(in), out) << in;
}

TEST(FormUrlQuery, KeepsPairOrder)
{
    EXPECT_EQ(form_url_query({ { "client", "gtx" }, { "sl", "auto" }, { "tl", "zh-CN" }, { "q", "a & b" } }),
              "client=gtx&sl=auto&tl=zh-CN&q=a+%26+b");
}

TEST(ParseUrl, SplitsHostPortAndTarget)
{
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        int port;
        const char* target;
        const char* display;
    };
    const Case cases[] = {
        { "https://translate.googleapis.com/translate_a/single?q=x", true, "translate.googleapis.com", 443,
          "/translate_a/single?q=x", "translate.googleapis.com" },
        { "HTTP://127.0.0.1:20128/v1/chat/completions", false, "127.0.0.1", 20128, "/v1/chat/completions",
          "127.0.0.1:20128" },
        { "http://example.com", false, "example.com", 80, "/", "example.com" },
        { "http://example.com?x=1#frag", false, "example.com", 80, "/?x=1", "example.com" },
        { "https://[::1]:8443/a b", true, "::1", 8443, "/a%20b", "[::1]:8443" },
    };
    for (const Case& c : cases) {
        Result<ParsedUrl> url = parse_url(c.url);
        ASSERT_TRUE(url) << c.url << ": " << url.error().to_string();
        EXPECT_EQ(url->secure, c.secure) << c.url;
        EXPECT_EQ(url->host, c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->path_and_query, c.target) << c.url;
        EXPECT_EQ(url->display_host(), c.display) << c.url;
    }
}

TEST(ParseUrl, RejectsBadUrlsWithoutRepeatingThem)
{
    for (const char* url : { "ftp://host/secret", "host/secret", "http:///secret", "http://host:99999/secret",
                             "http://user:secret@host/", "http://host:12x/secret" }) {
        Result<ParsedUrl> parsed = parse_url(url);
        ASSERT_FALSE(parsed) << url;
        EXPECT_EQ(parsed.error().to_string().find("secret"), std::string::npos) << parsed.error().to_string();
    }
}

TEST(ParseUrl, KnowsLoopbackHosts)
{
    for (const char* url : { "http://127.0.0.1:1/", "http://127.5.0.1/", "http://LOCALHOST/", "http://[::1]/" })
        EXPECT_TRUE(parse_url(url)->is_loopback()) << url;
    for (const char* url :
         { "http://128.0.0.1/", "https://api.example.com/", "http://localhost.example/", "http://127.example.com/" })
        EXPECT_FALSE(parse_url(url)->is_loopback()) << url;
}

} // namespace
} // namespace vexilo
