#pragma once
// Guarded<T>: a value behind a mutex that breaks when its holder fails.
//
// Code runs on the value only while holding the lock, through update(). When that code throws, the
// exception goes on to the caller and the lock counts as broken from then on: every later read or write
// is skipped (read gives nothing, store and update report false), so no thread builds on a value that a
// failed writer may have left half changed. The lock is held only for the given code; never call another
// Guarded from inside it. Any thread may use it; it is neither copyable nor movable.

#include <mutex>
#include <optional>
#include <utility>

namespace vexilo {

template <typename T>
class Guarded {
public:
    explicit Guarded(T initial) : m_value(std::move(initial)) {}

    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    // Runs change(T&) under the lock. False, without running it, when the lock is broken.
    template <typename Change>
    bool update(Change&& change)
    {
        const std::lock_guard lock(m_mutex);
        if (m_broken)
            return false;
        try {
            std::forward<Change>(change)(m_value);
        } catch (...) {
            m_broken = true;
            throw;
        }
        return true;
    }

    // A copy of the value; nothing when the lock is broken.
    std::optional<T> load() const
    {
        const std::lock_guard lock(m_mutex);
        if (m_broken)
            return std::nullopt;
        return m_value;
    }

    // Replaces the value; false (and nothing stored) when the lock is broken.
    bool store(T value)
    {
        return update([&](T& current) { current = std::move(value); });
    }

    // Replaces the value and gives the one it held; nothing (and nothing stored) when the lock is broken.
    std::optional<T> exchange(T value)
    {
        std::optional<T> old;
        update([&](T& current) { old = std::exchange(current, std::move(value)); });
        return old;
    }

    bool is_broken() const
    {
        const std::lock_guard lock(m_mutex);
        return m_broken;
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
    bool m_broken = false;
};

} // namespace vexilo
