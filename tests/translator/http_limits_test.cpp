// The HTTP client's portable rules for a body over the limit.

#include "src/translator/http_client.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

TEST(ParseContentLength, ReadsOnlyPlainDecimalsThatFit)
{
    struct Case {
        const char* value;
        std::optional<std::uint64_t> length;
    };
    const Case cases[] = {
        { "0", 0 },
        { "1048576", 1048576 },
        { " 100000000 ", 100000000 },
        { "18446744073709551615", UINT64_MAX },
        { "18446744073709551616", std::nullopt },
        { "", std::nullopt },
        { "-1", std::nullopt },
        { "+5", std::nullopt },
        { "1e6", std::nullopt },
        { "12, 12", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_content_length(c.value), c.length) << '"' << c.value << '"';
}

TEST(BodyTooLargeError, NamesTheHostAndTheLimit)
{
    EXPECT_EQ(body_too_large_error("api.example:8080", default_max_body_bytes).to_string(),
              "failed to get an answer from api.example:8080: the answer is larger than 1 MiB");
    EXPECT_EQ(body_too_large_error("h", 1000).to_string(),
              "failed to get an answer from h: the answer is larger than 1000 bytes");
}

} // namespace
} // namespace vexilo
