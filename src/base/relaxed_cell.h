#pragma once
// RelaxedCell<T>: one value that any thread may read or write whole, without tearing. Every access uses
// relaxed ordering, so a cell publishes nothing but its own value. Not copyable; share it by reference or
// through a smart pointer.

#include <atomic>

namespace vexilo {

template <typename T>
class RelaxedCell {
public:
    explicit RelaxedCell(T initial) noexcept : m_value(initial) {}

    RelaxedCell(const RelaxedCell&) = delete;
    RelaxedCell& operator=(const RelaxedCell&) = delete;

    T load() const noexcept { return m_value.load(std::memory_order_relaxed); }
    void store(T value) noexcept { m_value.store(value, std::memory_order_relaxed); }

private:
    static_assert(std::atomic<T>::is_always_lock_free);
    std::atomic<T> m_value;
};

} // namespace vexilo
