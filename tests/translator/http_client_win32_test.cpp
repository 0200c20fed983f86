// The system HTTP client (WinHTTP) against hostile local servers: a body far over the limit, a body or a
// head that trickles in. Short deadlines keep the tests quick; what they check is the outcome, never how
// long it took.

#include "src/translator/http_client.h"

#include <gtest/gtest.h>

#include "tests/support/http_test_server.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::HttpTestServer;

std::string host_of(const HttpTestServer& server) { return "127.0.0.1:" + std::to_string(server.port()); }

Result<std::string> fetch(const HttpTestServer& server, std::chrono::milliseconds timeout)
{
    HttpClientOptions options;
    options.timeout = timeout;
    Result<std::unique_ptr<HttpClient>> client = make_system_http_client(options);
    if (!client)
        return std::unexpected(std::move(client.error()));
    HttpRequest request;
    request.url = server.base_url() + "/answer";
    return (*client)->send(request);
}

void expect_timed_out(const Result<std::string>& result, const HttpTestServer& server)
{
    ASSERT_FALSE(result) << result->size() << " bytes read";
    EXPECT_EQ(result.error().message(), "failed to send request to " + host_of(server));
    EXPECT_NE(result.error().to_string().find("The operation timed out (os error"), std::string::npos)
        << result.error().to_string();
}

TEST(SystemHttpClient, BodyOverTheLimitIsThatRequestsError)
{
    struct Case {
        const char* name;
        CannedReply reply;
    };
    const Case cases[] = {
        { "100 MB, declared", CannedReply::filler(100'000'000, true) },
        { "100 MB, undeclared", CannedReply::filler(100'000'000, false) },
        { "one byte over, undeclared", CannedReply::filler(default_max_body_bytes + 1, false) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server;
        server.set_default(c.reply);
        const Result<std::string> result = fetch(server, 20s);
        ASSERT_FALSE(result) << result->size() << " bytes read";
        EXPECT_EQ(result.error().to_string(),
                  "failed to get an answer from " + host_of(server) + ": the answer is larger than 1 MiB");
    }
}

TEST(SystemHttpClient, BodyOfExactlyTheLimitIsReadWhole)
{
    for (const bool declared : { true, false }) {
        HttpTestServer server;
        server.set_default(CannedReply::filler(default_max_body_bytes, declared));
        const Result<std::string> result = fetch(server, 20s);
        ASSERT_TRUE(result) << result.error().to_string();
        EXPECT_EQ(*result, std::string(default_max_body_bytes, 'x')) << "declared " << declared;
    }
}

TEST(SystemHttpClient, BodyDrippingOneByteEvery100MsEndsAtTheDeadline)
{
    HttpTestServer server;
    server.set_default(CannedReply::dripped(std::string(1000, 'x'), 100ms));
    expect_timed_out(fetch(server, 500ms), server);
}

TEST(SystemHttpClient, HeadersThatNeverEndEndAtTheDeadline)
{
    HttpTestServer server;
    server.set_default(CannedReply::endless_headers(100ms));
    expect_timed_out(fetch(server, 500ms), server);
}

TEST(SystemHttpClient, OneDeadlineCoversTheHeadersAndTheBodyTogether)
{
    // The head after 300 ms, then the body in 500 ms: each within 600 ms, both together not.
    CannedReply reply = CannedReply::dripped(std::string(20, 'x'), 25ms);
    reply.delay = 300ms;

    HttpTestServer server;
    server.set_default(reply);
    expect_timed_out(fetch(server, 600ms), server);

    HttpTestServer patient;
    patient.set_default(reply);
    const Result<std::string> result = fetch(patient, 10s);
    ASSERT_TRUE(result) << result.error().to_string();
    EXPECT_EQ(*result, reply.body);
}

} // namespace
} // namespace vexilo
