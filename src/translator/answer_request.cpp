#include "src/translator/answer_request.h"

#include "src/translator/url.h"

namespace vexilo {

Result<std::optional<std::string>> request_answer(HttpClient& client, const HttpRequest& request, AnswerReader read)
{
    Result<std::string> body = client.send(request);
    if (!body)
        return std::unexpected(std::move(body.error()));
    return with_context(read(*body), "failed to read the answer from " + display_host_of(request.url) + " as JSON");
}

} // namespace vexilo
