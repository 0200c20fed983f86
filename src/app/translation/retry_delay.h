#pragma once
// The back-off of a failing translation endpoint, shared by the AI and the Google requests: after the
// n-th failed request in a row for one text, the next waits 1 s, 2 s, 4 s and so on, at most a minute.
// Each of the last few failed texts keeps its own back-off, so texts taken in turn (the pointer moving
// between two words, a letter typed and erased) each wait theirs instead of being sent every cycle.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/base/doubling_delay.h"
#include "src/base/error.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds retry_first_delay { 1000 };
inline constexpr std::chrono::milliseconds retry_max_delay { 60000 };
// Failed texts whose back-offs are remembered; a newer failure pushes out the oldest.
inline constexpr std::size_t remembered_failures = 4;

// failures: 1 or more.
inline std::chrono::milliseconds translation_retry_delay(std::uint32_t failures)
{
    return doubling_delay(retry_first_delay, retry_max_delay, failures);
}

// The back-offs of the last few failed request keys. One thread.
class RecentFailures {
public:
    struct Failure {
        std::string key;
        std::uint32_t count = 0; // failed requests in a row
        Error error;             // the last one's
        std::chrono::steady_clock::time_point retry_at;
    };

    // The key's failure, while it is remembered.
    const Failure* find(std::string_view key) const;
    // One more failed request of the key, at now: its count grows (from 1 when it is not remembered) and
    // it may be sent again after its count's delay.
    const Failure& record(std::string_view key, Error error, std::chrono::steady_clock::time_point now);
    // A request of the key succeeded: its failures are over.
    void forget(std::string_view key);
    // The soonest time after now at which a remembered key may be sent again; none when every one may.
    std::optional<std::chrono::steady_clock::time_point> next_retry(std::chrono::steady_clock::time_point now) const;

private:
    std::vector<Failure> m_failures; // newest first
};

} // namespace vexilo
