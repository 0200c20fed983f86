/*
 * Keeps a short list of failed keys ordered by latest failure, newest at the front. record() finds
 * or appends an entry, raises its count, sets its retry time and moves it to the front, so a full
 * list drops the key whose last failure lies furthest back.
 */
#include "src/app/translation/retry_delay.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vexilo {

const RecentFailures::Failure* RecentFailures::find(std::string_view key) const
{
    const auto found = std::ranges::find(m_failures, key, &Failure::key);
    return found == m_failures.end() ? nullptr : &*found;
}

const RecentFailures::Failure& RecentFailures::record(std::string_view key, Error error,
                                                      std::chrono::steady_clock::time_point now)
{
    auto found = std::ranges::find(m_failures, key, &Failure::key);
    if (found == m_failures.end()) {
        Failure failure { std::string(key), 0, std::move(error), now };
        if (m_failures.size() >= remembered_failures)
            m_failures.pop_back();
        found = m_failures.insert(m_failures.end(), std::move(failure));
    } else {
        found->error = std::move(error);
    }
    // Stops at the largest value instead of wrapping to 0, which translation_retry_delay() does
    // not accept.
    if (found->count < std::numeric_limits<std::uint32_t>::max())
        ++found->count;
    found->retry_at = now + translation_retry_delay(found->count);
    // Moves the entry to the front and the ones before it back by one: A B C becomes C A B when C
    // fails again.
    std::rotate(m_failures.begin(), found, found + 1);
    return m_failures.front();
}

void RecentFailures::forget(std::string_view key)
{
    std::erase_if(m_failures, [key](const Failure& failure) { return failure.key == key; });
}

std::optional<std::chrono::steady_clock::time_point>
RecentFailures::next_retry(std::chrono::steady_clock::time_point now) const
{
    std::optional<std::chrono::steady_clock::time_point> soonest;
    for (const Failure& failure : m_failures) {
        if (failure.retry_at > now && (!soonest || failure.retry_at < *soonest))
            soonest = failure.retry_at;
    }
    return soonest;
}

} // namespace vexilo
