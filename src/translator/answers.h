#pragma once
// The JSON the translators exchange with their endpoints: the chat request's body and the reading of
// both kinds of answer. All JSON handling lives in answers.cpp. Portable; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "src/base/error.h"

namespace vexilo {

// The Google answer's translated segments joined: the root is an array whose first element is an array
// of segments, each segment an array whose first element is a piece of text. None when the shape is
// unexpected or no piece was found. An error only when the reader refuses the body: it is not JSON
// ("parse error at line 1, column 1: ...") or holds a number beyond double range ("number overflow ...").
Result<std::optional<std::string>> parse_google_answer(std::string_view body);

// The first choice's message content, trimmed: a string, or an array of parts whose "text" strings are
// joined. None when there is no non-blank text. An error only when the reader refuses the body, as above.
Result<std::optional<std::string>> parse_chat_answer(std::string_view body);

// The chat-completions request body, compact, members in sorted order:
// {"max_tokens":512,"messages":[{"content":SYSTEM,"role":"system"},{"content":USER,"role":"user"}],
//  "model":MODEL,"stream":false,"temperature":0}
std::string chat_request_body(std::string_view model, std::string_view system_message, std::string_view user_text);

} // namespace vexilo
