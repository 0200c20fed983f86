#pragma once
// The round trip both translators make: send the request, read the answer's JSON. Portable; the thread of
// the client.

#include <optional>
#include <string>
#include <string_view>

#include "src/base/error.h"
#include "src/translator/http_client.h"

namespace vexilo {

using AnswerReader = Result<std::optional<std::string>> (*)(std::string_view body);

// The answer as `read` finds it (parse_google_answer or parse_chat_answer). A failed send passes its error
// on unchanged; a body the reader refuses is "failed to read the answer from HOST as JSON" with the cause.
Result<std::optional<std::string>> request_answer(HttpClient& client, const HttpRequest& request, AnswerReader read);

} // namespace vexilo
